import QtQuick
import QtQuick.Controls
import Zuvo

// What to attach: closes with "images" or "video".
IosSheet {
    id: sheet
    objectName: "attachmentPicker"

    panelHeight: 160

    // One row of the sheet: an icon and its label.
    component Choice: IosPressable {
        id: choice
        required property string kind
        required property string iconName
        required property string label

        objectName: "attach_" + kind
        width: parent.width
        height: 56

        ZuvoIcon {
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: choice.iconName
            color: ZuvoTheme.primary
        }
        Label {
            textFormat: Text.PlainText
            x: 64
            anchors.verticalCenter: parent.verticalCenter
            text: choice.label
            font.pixelSize: 16 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
    }

    Column {
        width: parent.width

        Choice {
            kind: "images"
            iconName: "image"
            label: "图片"
            onTapped: sheet.done(kind)
        }
        Choice {
            kind: "video"
            iconName: "videocam"
            label: "视频"
            onTapped: sheet.done(kind)
        }
    }
}
