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
        // A row reaches nothing of the dialog; its tap comes back here.
        onItemAdded: (index, item) => item.clicked.connect(() => dialog.done(item.modelData.action))

        ItemDelegate {
            id: row
            required property var modelData
            objectName: "shareChoice-" + modelData.action
            width: parent ? parent.width : 0
            leftPadding: 8

            contentItem: Row {
                spacing: 16

                ZuvoIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    name: row.modelData.icon
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.text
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
