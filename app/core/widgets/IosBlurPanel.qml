import QtQuick
import Qt5Compat.GraphicalEffects
import Zuvo

// A translucent panel that blurs what lies behind it: the part of
// `blurSource` under the panel, softened and tinted. Rounded corners; with
// `squareBottom` only the top ones. Without a source the tint alone shows.
Item {
    id: panel

    property Item blurSource: Overlays.dialogParent ? Overlays.dialogParent.parent : null
    property color tint
    property real radius: 16
    property bool squareBottom: false
    default property alias content: body.data

    Item {
        id: backdrop
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Item {
                width: backdrop.width
                height: backdrop.height
                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: panel.squareBottom ? -panel.radius : 0
                    radius: panel.radius
                }
            }
        }

        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            visible: false
            sourceItem: panel.blurSource
            // Follows the panel while it moves (slides in, is dragged).
            sourceRect: {
                // Reading x and y re-evaluates this when the panel moves.
                if (!panel.blurSource || isNaN(panel.x + panel.y))
                    return Qt.rect(0, 0, 0, 0)
                const origin = panel.mapToItem(panel.blurSource, 0, 0)
                return Qt.rect(origin.x, origin.y, panel.width, panel.height)
            }
        }
        FastBlur {
            anchors.fill: parent
            visible: panel.blurSource !== null
            source: behind
            radius: 48
        }
        Rectangle {
            anchors.fill: parent
            color: panel.tint
        }
        Item {
            id: body
            anchors.fill: parent
        }
    }
}
