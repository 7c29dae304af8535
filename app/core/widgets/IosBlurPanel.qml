import QtQuick
import Qt5Compat.GraphicalEffects
import Zuvo.Base

// A translucent panel that blurs what lies behind it: the part of
// `blurSource` under the panel, softened and tinted. Rounded corners; with
// `squareBottom` only the top ones. The tint is drawn on every renderer;
// the blur needs shader effects, which the software renderer lacks.
Item {
    id: panel

    property Item blurSource: Overlays.dialogParent ? Overlays.dialogParent.parent : null
    property color tint
    property real radius: 16
    property bool squareBottom: false
    default property alias content: body.data

    // Without the blur a translucent tint would leave the page behind
    // sharply readable through the panel, so it is drawn opaque then.
    readonly property bool blurDrawn: blurSource !== null && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property color drawnTint: blurDrawn ? tint : Qt.rgba(tint.r, tint.g, tint.b, 1)

    // The blurred backdrop and the panel's shape, drawn only through the
    // mask below.
    Item {
        id: blurred
        anchors.fill: parent
        visible: false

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
            source: behind
            radius: 48
        }
    }
    Item {
        id: shape
        anchors.fill: parent
        visible: false

        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: panel.squareBottom ? -panel.radius : 0
            radius: panel.radius
        }
    }
    OpacityMask {
        anchors.fill: parent
        visible: panel.blurDrawn
        source: blurred
        maskSource: shape
    }

    // The tint in three parts that do not overlap, so that it stays evenly
    // translucent: the rounded top, the middle, the rounded or square bottom.
    Item {
        width: parent.width
        height: panel.radius
        clip: true

        Rectangle {
            width: parent.width
            height: panel.radius * 2
            radius: panel.radius
            color: panel.drawnTint
        }
    }
    Rectangle {
        y: panel.radius
        width: parent.width
        height: parent.height - panel.radius * (panel.squareBottom ? 1 : 2)
        color: panel.drawnTint
    }
    Item {
        visible: !panel.squareBottom
        y: parent.height - panel.radius
        width: parent.width
        height: panel.radius
        clip: true

        Rectangle {
            y: -panel.radius
            width: parent.width
            height: panel.radius * 2
            radius: panel.radius
            color: panel.drawnTint
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
