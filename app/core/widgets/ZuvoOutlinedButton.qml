import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The outlined, pill-shaped button: a thin outline and primary text.
AbstractButton {
    id: control

    property color foregroundColor: ZuvoTheme.primary

    implicitHeight: 40
    implicitWidth: Math.max(64, label.implicitWidth + leftPadding + rightPadding)
    leftPadding: 20
    rightPadding: 20
    font.pixelSize: 14 * ZuvoTheme.fontScale
    font.weight: Font.Medium
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: control.enabled ? ZuvoTheme.outline : Qt.alpha(ZuvoTheme.onSurface, 0.12)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.foregroundColor
            opacity: control.pressed ? 0.12 : (control.hovered || control.visualFocus ? 0.08 : 0)
        }
    }

    contentItem: Label {
        id: label
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? control.foregroundColor : Qt.alpha(ZuvoTheme.onSurface, 0.38)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
