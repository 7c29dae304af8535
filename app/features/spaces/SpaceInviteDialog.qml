import QtQuick
import QtQuick.Controls
import Zuvo

// "邀请加入 …": requests one invite when it opens; then offers to share
// or copy the link.
ZuvoDialog {
    id: dialog

    required property AppState session
    required property string spaceName
    required property string channelId
    // A view item that outlives the dialog: the share flow runs over it.
    property Item shareContext: null

    title: "邀请加入 " + spaceName

    InviteLink {
        id: invite
        objectName: "inviteLink"
        session: dialog.session
        Component.onCompleted: request(dialog.channelId)
    }

    BusyIndicator {
        visible: invite.link.length === 0 && invite.error.length === 0
        height: visible ? 48 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
    }
    Label {
        textFormat: Text.PlainText
        visible: invite.error.length > 0
        text: invite.error
        color: ZuvoTheme.error
    }
    Label {
        visible: invite.link.length > 0
        width: parent.width
        text: "把链接分享给好友，即可加入本空间："
        wrapMode: Text.Wrap
        color: ZuvoTheme.onSurfaceVariant
    }
    Rectangle {
        visible: invite.link.length > 0
        width: parent.width
        height: linkText.implicitHeight + 20
        radius: 10
        color: ZuvoTheme.surfaceContainerHighest
        TextEdit {
            id: linkText
            objectName: "inviteLinkText"
            anchors.fill: parent
            anchors.margins: 10
            text: invite.link
            readOnly: true
            selectByMouse: true
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            color: ZuvoTheme.onSurface
        }
    }

    actions: [
        ZuvoTextButton {
            text: "关闭"
            onClicked: dialog.done(false)
        },
        ZuvoTextButton {
            objectName: "shareInviteButton"
            visible: invite.link.length > 0
            text: "分享邀请"
            iconName: "share"
            onClicked: {
                const context = dialog.shareContext ? dialog.shareContext : dialog.parent
                const payload = ZuvoShare.invitation(dialog.spaceName, invite.link)
                dialog.done(true)
                ZuvoShare.show(context, payload)
            }
        },
        ZuvoFilledButton {
            objectName: "copyInviteButton"
            visible: invite.link.length > 0
            text: "复制链接"
            iconName: "content_copy"
            onClicked: {
                TextClipboard.copy(invite.link)
                dialog.done(true)
                SnackBar.show("邀请链接已复制")
            }
        }
    ]
}
