import QtQuick
import Qt5Compat.GraphicalEffects

// Press feedback: while a press stays on it, what it wraps shrinks to 97 %
// about its centre and dims to 85 % over 120 ms, and grows back when the
// press ends or slides away. Only a press released on it emits tapped().
// Its whole area reacts, transparent parts included.
Item {
    id: pressable

    property real radius: 0
    default property alias content: body.data
    readonly property bool pressed: area.containsPress
    signal tapped

    property real progress: area.containsPress ? 1 : 0
    Behavior on progress {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    Item {
        id: body
        anchors.fill: parent
        scale: 1 - 0.03 * pressable.progress
        opacity: 1 - 0.15 * pressable.progress
        clip: pressable.radius === 0
        layer.enabled: pressable.radius > 0
        layer.smooth: true
        layer.effect: OpacityMask {
            // The effect is built in this file's context, so the id is in
            // scope; the lint of Qt 6.4 does not see that.
            maskSource: shape // qmllint disable unqualified
        }
    }

    Rectangle {
        id: shape
        anchors.fill: body
        radius: pressable.radius
        visible: false
    }

    MouseArea {
        id: area
        objectName: "pressArea"
        anchors.fill: body
        scale: body.scale
        onClicked: pressable.tapped()
    }
}
