import QtQuick
import QtQuick.Controls
import Zuvo.Base

// A text-only button, primary colour unless told otherwise.
AbstractButton {
    id: control

    property color foregroundColor: ZuvoTheme.primary

    implicitHeight: 40
    implicitWidth: Math.max(48, label.implicitWidth + leftPadding + rightPadding)
    leftPadding: 12
    rightPadding: 12
    font.pixelSize: 14 * ZuvoTheme.fontScale
    font.weight: Font.Medium
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: height / 2
        color: control.foregroundColor
        opacity: control.pressed ? 0.12 : (control.hovered || control.visualFocus ? 0.08 : 0)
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
