import QtQuick
import QtQuick.Controls
import Zuvo

// The new invite's link: "复制链接" answers "copy", "分享邀请" "share";
// "关闭" or a tap outside answers nothing.
ZuvoDialog {
    id: dialog
    objectName: "inviteDialog"

    required property string link

    title: "邀请成员"

    Label {
        width: parent.width
        text: "分享以下链接邀请好友加入空间"
        wrapMode: Text.Wrap
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 13 * ZuvoTheme.fontScale
    }
    Rectangle {
        width: parent.width
        height: linkText.implicitHeight + 24
        radius: 10
        color: ZuvoTheme.surfaceContainerHighest

        TextEdit {
            id: linkText
            objectName: "inviteLink"
            anchors.fill: parent
            anchors.margins: 12
            text: dialog.link
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: ZuvoTheme.onSurface
            font.family: "monospace"
            font.pixelSize: 14 * ZuvoTheme.fontScale
        }
    }

    actions: [
        ZuvoTextButton {
            objectName: "inviteClose"
            text: "关闭"
            onClicked: dialog.done(undefined)
        },
        ZuvoTextButton {
            objectName: "inviteShare"
            iconName: "share"
            text: "分享邀请"
            onClicked: dialog.done("share")
        },
        ZuvoFilledButton {
            objectName: "inviteCopy"
            iconName: "content_copy"
            text: "复制链接"
            onClicked: dialog.done("copy")
        }
    ]
}
