import QtQuick
import QtQuick.Controls
import Zuvo

// A list of ways to share, one row each ({icon, text, action}) and "取消".
// Closes with the chosen row's action, undefined when cancelled.
ZuvoDialog {
    id: dialog
    objectName: "shareChoiceDialog"

    required property var rows

    Repeater {
        model: dialog.rows

        ItemDelegate {
            required property var modelData
            objectName: "shareChoice-" + modelData.action
            width: parent ? parent.width : 0
            leftPadding: 8
            onClicked: dialog.done(modelData.action)

            contentItem: Row {
                spacing: 16

                ZuvoIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    name: modelData.icon
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.text
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
            }
        }
    }

    actions: [
        ZuvoTextButton {
            objectName: "shareCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        }
    ]
}
