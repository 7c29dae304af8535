import QtQuick
import QtQuick.Controls
import Zuvo

// Asks before blocking a user: true to block, false to cancel; undefined
// when dismissed.
ZuvoDialog {
    id: dialog
    objectName: "blockConfirmDialog"

    title: "屏蔽该用户？"

    Label {
        width: parent.width
        text: "屏蔽后对方的消息将立即从你的会话中移除，双方无法发送好友请求；同时会自动向平台上报该用户，我们将在 24 小时内核查处理。"
        wrapMode: Text.Wrap
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "blockCancel"
            text: "取消"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "blockConfirm"
            text: "屏蔽"
            backgroundColor: ZuvoTheme.error
            foregroundColor: ZuvoTheme.onError
            onClicked: dialog.done(true)
        }
    ]
}
