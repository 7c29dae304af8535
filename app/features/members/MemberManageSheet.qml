import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The moderation sheet of one member, with the rows the acting user may
// use. Closes with the chosen row: "nickname", "roles", "timeout", "kick"
// or "ban".
IosSheet {
    id: sheet
    objectName: "memberManageSheet"

    required property var session
    // A MemberTarget, taken when the sheet opened.
    required property var target

    panelHeight: column.implicitHeight + 21 + 24

    Column {
        id: column
        width: parent.width

        RowLayout {
            width: parent.width - 40
            x: 20
            height: 64
            spacing: 12

            UserAvatar {
                session: sheet.session
                userId: sheet.target.userId
                username: sheet.target.username
                avatarId: sheet.target.avatarId
                radius: 18
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    objectName: "manageSheetName"
                    Layout.fillWidth: true
                    text: sheet.target.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 16 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    visible: sheet.target.nickname.length > 0
                    Layout.fillWidth: true
                    text: sheet.target.username
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
        ZuvoDivider {
            width: parent.width
        }
        SheetActionRow {
            objectName: "manageNickname"
            visible: sheet.target.canNickname
            width: parent.width
            iconName: "badge"
            title: sheet.target.nickname.length > 0 ? "修改服务器昵称" : "设置服务器昵称"
            subtitle: sheet.target.nickname
            onClicked: sheet.done("nickname")
        }
        SheetActionRow {
            objectName: "manageRoles"
            visible: sheet.target.canAssignRoles
            width: parent.width
            iconName: "shield"
            title: "分配角色"
            subtitle: sheet.target.roleNames
            onClicked: sheet.done("roles")
        }
        SheetActionRow {
            objectName: "manageTimeout"
            visible: sheet.target.canTimeout
            width: parent.width
            iconName: "timer"
            title: sheet.target.timedOut ? "解除禁言" : "禁言"
            subtitle: sheet.target.timeoutText
            onClicked: sheet.done("timeout")
        }
        SheetActionRow {
            objectName: "manageKick"
            visible: sheet.target.canKick
            width: parent.width
            iconName: "person_remove"
            title: "踢出空间"
            destructive: true
            onClicked: sheet.done("kick")
        }
        SheetActionRow {
            objectName: "manageBan"
            visible: sheet.target.canBan
            width: parent.width
            iconName: "block"
            title: "封禁"
            subtitle: "封禁后无法再次加入，可在空间菜单中解封"
            destructive: true
            dangerTitle: true
            onClicked: sheet.done("ban")
        }
    }
}
