import QtQuick
import QtQuick.Controls
import Zuvo

// "分享图预览": the card, then close, save ("save") or share ("share").
ZuvoDialog {
    id: dialog
    objectName: "sharePreviewDialog"

    required property string source

    title: "分享图预览"

    Image {
        objectName: "sharePreviewImage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(360, parent.width)
        height: Math.min(width * 520 / 360, Math.max(120, dialog.height - 260))
        source: dialog.source
        sourceSize.width: 720
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    actions: [
        ZuvoTextButton {
            objectName: "sharePreviewClose"
            text: "关闭"
            onClicked: dialog.done(undefined)
        },
        ZuvoTextButton {
            objectName: "sharePreviewSave"
            text: "保存图片"
            iconName: "download"
            onClicked: dialog.done("save")
        },
        ZuvoFilledButton {
            objectName: "sharePreviewShare"
            text: "分享图片"
            iconName: "share"
            onClicked: dialog.done("share")
        }
    ]
}
