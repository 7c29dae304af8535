import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The current space in the side panel: its name with online and member
// counts, then its channels under collapsible categories. A tapped channel
// goes to `opened`; the workspace decides what opening means.
Item {
    id: panel
    objectName: "desktopChannelPanel"

    required property AppState session
    required property string serverId

    signal opened(string channelId)

    function currentServer() {
        const spaces = session.derived.spaceList
        for (let i = 0; i < spaces.length; ++i) {
            if (spaces[i].id === serverId)
                return spaces[i]
        }
        return null
    }

    // An entry of the space menu, once the menu has closed.
    function runMenuAction(key) {
        const server = currentServer()
        if (!server)
            return
        switch (key) {
        case "invite": invite.create(panel); break
        case "publicId": spaceActions.showSpacePublicIdSheet(server); break
        case "createChannel":
            spaceActions.openPopup(createChannelDialog, { session: session, serverId: server.id })
            break
        case "rename": spaceActions.renameServer(server); break
        case "icon": spaceActions.changeSpacePicture(server, false); break
        case "delete": confirmLeaveOrDelete(server, true); break
        case "leave": confirmLeaveOrDelete(server, false); break
        }
    }

    function confirmLeaveOrDelete(server, deleting) {
        spaceActions.openPopup(confirmDialog, {
            title: deleting ? "删除空间" : "离开空间",
            message: deleting ? "确定要删除该空间吗？此操作不可撤销。" : "确定要离开该空间吗？",
            confirmText: "确定"
        }, confirmed => {
            if (confirmed === true)
                leaveRequests.leaveOrDelete(server.id, deleting)
        })
    }

    SpaceActions {
        id: spaceActions
        session: panel.session
    }
    // Leaving or deleting, whose failure has one text here.
    SpaceOperation {
        id: leaveRequests
        session: panel.session
        onFinished: ok => {
            if (!ok)
                SnackBar.show("操作失败，请重试")
        }
    }
    SpaceInvite {
        id: invite
        session: panel.session
        serverId: panel.serverId
    }
    DesktopChannelPanelModel {
        id: panelModel
        objectName: "desktopChannelPanelModel"
        session: panel.session
        serverId: panel.serverId
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 14
            Layout.bottomMargin: 8
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    objectName: "spaceName"
                    Layout.fillWidth: true
                    text: panelModel.spaceName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurface
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    font.bold: true
                }
                ServerMenuButton {
                    isOwner: panelModel.isOwner
                    onChosen: key => panel.runMenuAction(key)
                }
            }
            Row {
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: "#3BA55C"
                }
                Label {
                    objectName: "spaceCounts"
                    textFormat: Text.PlainText
                    text: panelModel.onlineCount + " 人在线 · " + panelModel.memberCount + " 位成员"
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 11.5 * ZuvoTheme.fontScale
                }
            }
        }

        InviteButton {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 6
            onTapped: invite.create(panel)
        }

        ListView {
            id: list
            objectName: "desktopChannelList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 8
            model: panelModel
            ScrollBar.vertical: ZuvoScrollBar {}

            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            delegate: Item {
                id: row

                required property bool header
                required property string groupKey
                required property string title
                required property bool open
                required property string channelId
                required property string name
                required property bool isVoice
                required property string description
                required property int unread
                required property string preview
                required property string time
                required property bool muted
                required property bool selected
                required property int voiceCount
                required property bool inVoice

                objectName: header ? "category_" + groupKey : "channel_" + channelId
                width: ListView.view.width
                height: header ? categoryHeader.implicitHeight : 66

                DesktopCategoryHeader {
                    id: categoryHeader
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    visible: row.header
                    title: row.title
                    open: row.open
                    onTapped: panelModel.toggleCategory(row.groupKey) // qmllint disable unqualified
                }
                DesktopChannelTile {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 1
                    anchors.bottomMargin: 1
                    visible: !row.header
                    name: row.name
                    isVoice: row.isVoice
                    description: row.description
                    unread: row.unread
                    preview: row.preview
                    time: row.time
                    muted: row.muted
                    selected: row.selected
                    voiceCount: row.voiceCount
                    inVoice: row.inVoice
                    onTapped: panel.opened(row.channelId) // qmllint disable unqualified
                }
            }
        }
    }

    Component {
        id: createChannelDialog
        CreateChannelDialog {}
    }
    Component {
        id: confirmDialog
        ConfirmDialog {}
    }
}
