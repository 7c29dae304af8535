import QtQuick
import QtQuick.Controls
import Zuvo

// A social app that cannot take the share now: save the card or hand it to
// the system share instead. Closes with "saveImage" or "systemImage",
// undefined when cancelled.
ZuvoDialog {
    id: dialog
    objectName: "shareFallbackDialog"

    required property string text

    Label {
        objectName: "shareFallbackText"
        textFormat: Text.PlainText
        width: parent.width
        text: dialog.text
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "shareCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        },
        ZuvoTextButton {
            objectName: "shareFallbackSave"
            text: "保存图片"
            onClicked: dialog.done("saveImage")
        },
        ZuvoFilledButton {
            objectName: "shareFallbackSystem"
            text: "系统分享图片"
            onClicked: dialog.done("systemImage")
        }
    ]
}
