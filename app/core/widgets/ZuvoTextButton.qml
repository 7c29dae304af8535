import QtQuick
import QtQuick.Controls
import Zuvo.Base

// A text button with an optional leading icon, primary colour unless told
// otherwise.
AbstractButton {
    id: control

    property color foregroundColor: ZuvoTheme.primary
    property string iconName: ""

    implicitHeight: 40
    implicitWidth: Math.max(48, contentItem.implicitWidth + leftPadding + rightPadding)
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

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            ZuvoIcon {
                visible: control.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: control.iconName
                color: label.color
            }
            Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.enabled ? control.foregroundColor : Qt.alpha(ZuvoTheme.onSurface, 0.38)
            }
        }
    }
}
