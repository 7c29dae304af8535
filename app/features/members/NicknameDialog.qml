import QtQuick
import QtQuick.Controls
import Zuvo

// The member's nickname in the space: closes with the text as typed on
// "保存" (an empty one restores the user name), undefined on "取消".
ZuvoDialog {
    id: dialog
    objectName: "nicknameDialog"

    required property string nickname

    title: "服务器昵称"

    ZuvoTextField {
        id: field
        objectName: "nicknameField"
        width: parent.width
        text: dialog.nickname
        hint: "留空则恢复用户名"
        maximumLength: 32
        focus: true
        onAccepted: dialog.done(text)
        Component.onCompleted: forceActiveFocus()
    }
    Label {
        objectName: "nicknameCounter"
        textFormat: Text.PlainText
        anchors.right: parent.right
        text: field.length + "/32"
        font.pixelSize: 12 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "nicknameCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        },
        ZuvoTextButton {
            objectName: "nicknameSave"
            text: "保存"
            onClicked: dialog.done(field.text)
        }
    ]
}
