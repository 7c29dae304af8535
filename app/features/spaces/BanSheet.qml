import QtQuick
import QtQuick.Controls
import Zuvo

// "封禁管理": the space's bans with their reasons; "解封" lifts one.
IosSheet {
    id: sheet

    required property AppState session
    required property string serverId

    BanListModel {
        id: bans
        objectName: "banListModel"
        session: sheet.session
        serverId: sheet.serverId
        onNotice: text => SnackBar.show(text)
    }

    Item {
        anchors.fill: parent

        Label {
            id: header
            objectName: "banHeader"
            textFormat: Text.PlainText
            x: 20
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: "封禁管理（" + bans.countText + "）"
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: !bans.loaded
            running: visible
        }
        Label {
            anchors.centerIn: parent
            visible: bans.loaded && list.count === 0
            text: "暂无封禁记录"
            color: ZuvoTheme.onSurfaceVariant
        }
        ListView {
            id: list
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: bans
            delegate: ItemDelegate {
                background: Rectangle {
                    color: row.down || row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
                }
                id: row
                required property string userId
                required property string name
                required property string avatarId
                required property string reason
                objectName: "ban_" + userId
                width: ListView.view.width
                leftPadding: 20
                rightPadding: 12
                contentItem: Item {
                    implicitHeight: 44
                    UserAvatar {
                        id: avatar
                        anchors.verticalCenter: parent.verticalCenter
                        // The list's model: a row reaches nothing of the sheet.
                        session: row.ListView.view.model.session
                        userId: row.userId
                        username: row.name
                        avatarId: row.avatarId
                        radius: 18
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: unban.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            width: parent.width
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            width: parent.width
                            visible: row.reason.length > 0
                            text: row.reason
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    ZuvoTextButton {
                        id: unban
                        objectName: "unban_" + row.userId
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "解封"
                        onClicked: row.ListView.view.model.unban(row.userId)
                    }
                }
            }
        }
    }
}
