import QtQuick
import QtQuick.Controls
import Zuvo

// Asks before a kick or a ban: true on the confirm button, undefined on
// "取消" or when dismissed.
ZuvoDialog {
    id: dialog
    objectName: "confirmMemberDialog"

    required property string message
    required property string confirmLabel

    Label {
        objectName: "confirmMemberMessage"
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "confirmMemberCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        },
        ZuvoFilledButton {
            objectName: "confirmMemberAccept"
            text: dialog.confirmLabel
            backgroundColor: ZuvoTheme.error
            foregroundColor: ZuvoTheme.onError
            onClicked: dialog.done(true)
        }
    ]
}
