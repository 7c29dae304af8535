import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The outlined, pill-shaped button: a thin outline, primary text and an
// optional leading icon.
AbstractButton {
    id: control

    property color foregroundColor: ZuvoTheme.primary
    property string iconName: ""
    property color outlineColor: ZuvoTheme.outline

    implicitHeight: 40
    implicitWidth: Math.max(64, contentItem.implicitWidth + leftPadding + rightPadding)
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
        border.color: control.enabled ? control.outlineColor : Qt.alpha(ZuvoTheme.onSurface, 0.12)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.foregroundColor
            opacity: control.pressed ? 0.12 : (control.hovered || control.visualFocus ? 0.08 : 0)
        }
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
