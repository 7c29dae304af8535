import QtQuick
import QtQuick.Controls
import Zuvo

// A question with "取消" and a main button in the error colour; finished(true)
// only when the main button was chosen.
ZuvoDialog {
    id: dialog

    required property string message
    required property string confirmText

    Label {
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "cancelButton"
            text: "取消"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "confirmButton"
            text: dialog.confirmText
            backgroundColor: ZuvoTheme.error
            foregroundColor: ZuvoTheme.onError
            onClicked: dialog.done(true)
        }
    ]
}
