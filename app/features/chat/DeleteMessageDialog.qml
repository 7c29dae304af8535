import QtQuick
import QtQuick.Controls
import Zuvo

// Asks before a message is deleted: true to delete; false or undefined
// (dismissed) sends nothing.
ZuvoDialog {
    id: dialog
    objectName: "deleteMessageDialog"

    title: "删除消息"

    Label {
        width: parent.width
        text: "确定删除这条消息吗？此操作无法撤销。"
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "deleteCancel"
            text: "取消"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "deleteConfirm"
            text: "删除"
            backgroundColor: ZuvoTheme.error
            foregroundColor: ZuvoTheme.onError
            onClicked: dialog.done(true)
        }
    ]
}
