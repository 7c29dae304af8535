import QtQuick
import QtQuick.Controls
import Zuvo

// Explains a system permission before it is asked for: finished(true) for
// "继续授权", false for "暂不授权", undefined when dismissed.
ZuvoDialog {
    id: dialog
    objectName: "permissionRationaleDialog"

    property string body: ""
    property string note: ""

    dismissible: true

    Label {
        objectName: "rationaleBody"
        width: parent.width
        text: dialog.body
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }
    Label {
        objectName: "rationaleNote"
        visible: dialog.note.length > 0
        width: parent.width
        text: dialog.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12 * ZuvoTheme.fontScale
        color: Qt.rgba(ZuvoTheme.onSurfaceVariant.r, ZuvoTheme.onSurfaceVariant.g, ZuvoTheme.onSurfaceVariant.b, 0.8)
    }

    actions: [
        ZuvoTextButton {
            objectName: "rationaleDecline"
            text: "暂不授权"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "rationaleContinue"
            text: "继续授权"
            onClicked: dialog.done(true)
        }
    ]
}
