import QtQuick
import QtQuick.Controls
import Zuvo

// What to attach: closes with "images" or "video".
IosSheet {
    id: sheet
    objectName: "attachmentPicker"

    panelHeight: 160

    Column {
        width: parent.width

        Repeater {
            model: [
                { kind: "images", icon: "image", label: "图片" },
                { kind: "video", icon: "videocam", label: "视频" }
            ]

            IosPressable {
                id: choice
                required property var modelData

                objectName: "attach_" + modelData.kind
                width: parent.width
                height: 56
                onTapped: sheet.done(modelData.kind)

                ZuvoIcon {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    name: choice.modelData.icon
                    color: ZuvoTheme.primary
                }
                Label {
                    textFormat: Text.PlainText
                    x: 64
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.modelData.label
                    font.pixelSize: 16 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
            }
        }
    }
}
