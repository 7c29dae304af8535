import QtQuick
import QtQuick.Controls
import Zuvo

// "确认打赏": true only when "确认" was chosen.
ZuvoDialog {
    id: dialog
    objectName: "voiceTipConfirmDialog"

    required property string message

    title: "确认打赏"

    Label {
        objectName: "voiceTipConfirmText"
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "voiceTipCancel"
            text: "取消"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "voiceTipConfirm"
            text: "确认"
            onClicked: dialog.done(true)
        }
    ]
}
