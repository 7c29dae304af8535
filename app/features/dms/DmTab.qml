import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// One view for two tabs of the compact home layout: the DM list "私信"
// (showFriends false) and the friends tab "好友" (showFriends true). It
// holds no state of its own: the lists follow the session's controllers.
Item {
    id: tab
    objectName: showFriends ? "friendsTab" : "dmTab"

    required property AppState session
    // The DM conversations the home screen passes, in its order.
    property alias channels: dmModel.channels
    property bool showFriends: false
    // Pages of other screens that the host pushes: the DM menu's level
    // sheet, the global search and the address-book invitation.
    signal notifySheetRequested(string channelId)
    signal searchRequested()
    signal inviteRequested()

    readonly property alias tabState: tabState

    // The stack that pages are pushed onto: the nearest one above.
    function navigator() {
        for (let item = tab; item; item = item.parent) {
            if (item.StackView.view)
                return item.StackView.view
        }
        return null
    }
    function push(component, properties) {
        const stack = navigator()
        if (stack)
            stack.push(component, properties || {})
    }
    function openChannel(channel) {
        tabState.openChannel(channel.id)
        push(chatPage, { session: tab.session, channel: channel })
    }

    DmTabState {
        id: tabState
        objectName: "dmTabState"
        session: tab.session
        showFriends: tab.showFriends
        onNotice: text => SnackBar.show(text)
        onChannelReady: channel => tab.push(chatPage, { session: tab.session, channel: channel })
    }
    DmListModel {
        id: dmModel
        objectName: "dmListModel"
        session: tab.session
    }
    FriendsTabModel {
        id: friendsModel
        objectName: "friendsTabModel"
        session: tab.session
    }

    // Pushed with its session and channel.
    Component {
        id: chatPage
        ChatPage {}
    }
    // Pushed with its session.
    Component {
        id: f2fPage
        F2fAddPage {}
    }

    Component.onCompleted: tabState.start()

    Rectangle {
        anchors.fill: parent
        color: ZuvoTheme.surface
    }

    // The DM list.
    ColumnLayout {
        anchors.fill: parent
        visible: !tab.showFriends
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 16
            Layout.rightMargin: 8

            Label {
                Layout.fillWidth: true
                text: "私信"
                color: ZuvoTheme.onSurface
                font.pixelSize: 24 * ZuvoTheme.fontScale
                font.weight: Font.ExtraBold
            }
            ToolButton {
                objectName: "dmSearchButton"
                ToolTip.text: "全局搜索"
                ToolTip.visible: hovered
                contentItem: ZuvoIcon {
                    implicitWidth: 24
                    implicitHeight: 24
                    name: "search"
                    color: ZuvoTheme.onSurface
                }
                onClicked: tab.searchRequested()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "dmEmpty"
                anchors.centerIn: parent
                visible: dmModel.count === 0
                text: "暂无私信会话"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }
            ListView {
                id: dmList
                objectName: "dmList"
                anchors.fill: parent
                clip: true
                model: dmModel
                ScrollBar.vertical: ZuvoScrollBar {}

                // The components and delegates of this file are made in its
                // context, so this file's ids resolve in them; qmllint 6.4
                // flags each such read, hence "qmllint disable unqualified"
                // on those lines.
                delegate: ItemDelegate {
                    id: dmRow

                    required property var channel
                    required property string channelId
                    required property string name
                    required property string avatarUserId
                    required property string avatarId
                    required property bool group
                    required property bool muted
                    required property bool favorite
                    required property int unread
                    required property string unreadText

                    objectName: "dmRow_" + channelId
                    width: ListView.view.width
                    height: 64
                    leftPadding: 16
                    rightPadding: 16
                    background: Rectangle {
                        color: dmRow.down || dmRow.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
                    }
                    onClicked: tab.openChannel(channel) // qmllint disable unqualified
                    onPressAndHold: dmMenu.show(dmRow, dmRow.mapToGlobal(width / 2, height / 2)) // qmllint disable unqualified
                    // A right click opens the menu, and only that: the area
                    // takes the press, so the row does not also open the chat.
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: mouse => dmMenu.show(dmRow, dmRow.mapToGlobal(mouse.x, mouse.y))
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        UserAvatar {
                            session: tab.session // qmllint disable unqualified
                            userId: dmRow.avatarUserId
                            username: dmRow.name
                            avatarId: dmRow.avatarId
                            radius: 22
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: dmRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: dmRow.muted ? ZuvoTheme.onSurfaceVariant : ZuvoTheme.onSurface
                                font.pixelSize: 15 * ZuvoTheme.fontScale
                                font.weight: dmRow.unread > 0 ? Font.Bold : Font.Medium
                            }
                            Label {
                                visible: dmRow.group
                                text: "群聊"
                                color: ZuvoTheme.onSurfaceVariant
                                font.pixelSize: 12 * ZuvoTheme.fontScale
                            }
                        }
                        ZuvoIcon {
                            visible: dmRow.muted
                            name: "volume_off"
                            color: ZuvoTheme.onSurfaceVariant
                            width: 18
                            height: 18
                        }
                        ZuvoIcon {
                            visible: dmRow.favorite
                            name: "star"
                            color: ZuvoTheme.primary
                            width: 18
                            height: 18
                        }
                        Rectangle {
                            objectName: "unreadPill"
                            visible: dmRow.unread > 0
                            radius: height / 2
                            color: ZuvoTheme.error
                            implicitHeight: 20
                            implicitWidth: Math.max(20, pillText.implicitWidth + 12)

                            Label {
                                id: pillText
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: dmRow.unreadText
                                color: "white"
                                font.pixelSize: 11 * ZuvoTheme.fontScale
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }
    }

    IosContextMenu {
        id: dmMenu

        property var row: null

        function show(row, globalPoint) {
            dmMenu.row = row
            dmMenu.header = row.name
            notifyAction.label = tabState.notifyLabel(row.channelId)
            notifyAction.icon = tabState.notifyMuted(row.channelId) ? "notifications_off" : "notifications"
            const favorite = tabState.isFavorite(row.channelId)
            favoriteAction.label = favorite ? "取消收藏" : "收藏会话"
            favoriteAction.icon = favorite ? "star" : "star_border"
            openAt(globalPoint)
        }

        IosContextAction {
            id: notifyAction
            onTap: tab.notifySheetRequested(dmMenu.row.channelId)
        }
        IosContextAction {
            id: favoriteAction
            onTap: tabState.toggleFavorite(dmMenu.row.channelId)
        }
        IosContextAction {
            label: "标记已读"
            icon: "done_all"
            onTap: tabState.markRead(dmMenu.row.channelId)
        }
    }

    // The friends tab.
    ColumnLayout {
        anchors.fill: parent
        visible: tab.showFriends
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            Rectangle {
                objectName: "sortChip"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: sortRow.implicitWidth + 20
                height: 30
                radius: 15
                color: ZuvoTheme.surfaceContainerHigh

                Row {
                    id: sortRow
                    anchors.centerIn: parent
                    spacing: 4
                    ZuvoIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sort"
                        color: ZuvoTheme.onSurfaceVariant
                        width: 16
                        height: 16
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "排序"
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 13 * ZuvoTheme.fontScale
                    }
                }
                TapHandler {
                    onTapped: SnackBar.show("按在线状态排序")
                }
            }
            Label {
                anchors.centerIn: parent
                text: "好友"
                color: ZuvoTheme.onSurface
                font.pixelSize: 17 * ZuvoTheme.fontScale
                font.bold: true
            }
            RoundButton {
                objectName: "f2fButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                padding: 0
                background: Rectangle {
                    radius: 16
                    color: ZuvoTheme.primary
                }
                contentItem: ZuvoIcon {
                    name: "add"
                    color: ZuvoTheme.onPrimary
                }
                onClicked: tab.push(f2fPage, { session: tab.session })
            }
        }

        IosSearchBar {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            hint: "搜索"
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: friendsModel.loading
                running: visible
            }
            ListView {
                objectName: "friendsList"
                anchors.fill: parent
                visible: !friendsModel.loading
                clip: true
                model: friendsModel
                ScrollBar.vertical: ZuvoScrollBar {}

                delegate: Loader {
                    id: friendRow

                    required property int kind
                    required property string text
                    required property string userId
                    required property string avatarId
                    required property string presenceText
                    required property color presenceColor
                    required property string phone

                    width: ListView.view.width
                    sourceComponent: {
                        switch (kind) {
                        case FriendsTabModel.InviteRow: return inviteRow
                        case FriendsTabModel.HeaderRow: return headerRow
                        case FriendsTabModel.RequestRow: return requestRow
                        case FriendsTabModel.EmptyRow: return emptyRow
                        case FriendsTabModel.ErrorRow: return errorRow
                        default: return personRow
                        }
                    }

                    Component {
                        id: inviteRow
                        ItemDelegate {
                            id: inviteItem
                            objectName: "inviteRow"
                            leftPadding: 16
                            rightPadding: 8
                            background: Rectangle {
                                color: inviteItem.down || inviteItem.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
                            }
                            height: 52
                            onClicked: tab.inviteRequested() // qmllint disable unqualified
                            contentItem: RowLayout {
                                spacing: 12
                                ZuvoIcon {
                                    name: "person_add"
                                    color: ZuvoTheme.primary
                                    width: 22
                                    height: 22
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: friendRow.text // qmllint disable unqualified
                                    color: ZuvoTheme.primary
                                    font.pixelSize: 15 * ZuvoTheme.fontScale
                                    font.weight: Font.Medium
                                }
                            }
                        }
                    }
                    Component {
                        id: headerRow
                        Label {
                            objectName: "sectionHeader"
                            textFormat: Text.PlainText
                            leftPadding: 16
                            topPadding: 12
                            bottomPadding: 4
                            text: friendRow.text // qmllint disable unqualified
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            font.bold: true
                        }
                    }
                    Component {
                        id: requestRow
                        ItemDelegate {
                            id: requestItem
                            objectName: "requestRow_" + friendRow.userId // qmllint disable unqualified
                            leftPadding: 16
                            rightPadding: 8
                            background: Rectangle {
                                color: requestItem.down || requestItem.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
                            }
                            height: 60
                            contentItem: RowLayout {
                                spacing: 12
                                UserAvatar {
                                    session: tab.session // qmllint disable unqualified
                                    userId: friendRow.userId // qmllint disable unqualified
                                    username: friendRow.text // qmllint disable unqualified
                                    avatarId: friendRow.avatarId // qmllint disable unqualified
                                    radius: 20
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: friendRow.text // qmllint disable unqualified
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: ZuvoTheme.onSurface
                                    font.pixelSize: 15 * ZuvoTheme.fontScale
                                }
                                ToolButton {
                                    objectName: "acceptButton"
                                    ToolTip.text: "接受"
                                    ToolTip.visible: hovered
                                    contentItem: ZuvoIcon {
                                        implicitWidth: 26
                                        implicitHeight: 26
                                        name: "check_circle"
                                        color: ZuvoTheme.primary
                                    }
                                    onClicked: tabState.acceptRequest(friendRow.userId) // qmllint disable unqualified
                                }
                                ToolButton {
                                    objectName: "declineButton"
                                    ToolTip.text: "拒绝"
                                    ToolTip.visible: hovered
                                    contentItem: ZuvoIcon {
                                        implicitWidth: 26
                                        implicitHeight: 26
                                        name: "cancel"
                                        color: ZuvoTheme.onSurfaceVariant
                                    }
                                    onClicked: tabState.declineRequest(friendRow.userId) // qmllint disable unqualified
                                }
                            }
                        }
                    }
                    Component {
                        id: personRow
                        ItemDelegate {
                            id: personItem
                            readonly property bool contact: friendRow.kind === FriendsTabModel.ContactRow // qmllint disable unqualified
                            objectName: (contact ? "contactRow_" : "friendRow_") + friendRow.userId // qmllint disable unqualified
                            leftPadding: 16
                            rightPadding: 8
                            background: Rectangle {
                                color: personItem.down || personItem.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
                            }
                            height: 60
                            onClicked: {
                                if (!personItem.contact)
                                    tabState.openDmWith(friendRow.userId) // qmllint disable unqualified
                                else if (friendRow.phone.length > 0)
                                    tabState.callPhone(friendRow.phone)
                            }
                            contentItem: RowLayout {
                                spacing: 12
                                UserAvatar {
                                    session: tab.session // qmllint disable unqualified
                                    userId: friendRow.userId // qmllint disable unqualified
                                    username: friendRow.text // qmllint disable unqualified
                                    avatarId: friendRow.avatarId // qmllint disable unqualified
                                    radius: 20
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        Layout.fillWidth: true
                                        text: friendRow.text // qmllint disable unqualified
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: personItem.contact ? ZuvoTheme.onSurface : ZuvoTheme.primary
                                        font.pixelSize: 15 * ZuvoTheme.fontScale
                                        font.weight: personItem.contact ? Font.Medium : Font.DemiBold
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: friendRow.presenceText // qmllint disable unqualified
                                        color: friendRow.presenceColor // qmllint disable unqualified
                                        font.pixelSize: 12 * ZuvoTheme.fontScale
                                    }
                                }
                                ZuvoIcon {
                                    visible: personItem.contact && friendRow.phone.length > 0 // qmllint disable unqualified
                                    name: "phone"
                                    color: ZuvoTheme.primary
                                    width: 20
                                    height: 20
                                }
                            }
                        }
                    }
                    Component {
                        id: emptyRow
                        Column {
                            objectName: "emptyState"
                            topPadding: 48
                            spacing: 8
                            ZuvoIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "group"
                                color: ZuvoTheme.onSurfaceVariant
                                opacity: 0.5
                                width: 48
                                height: 48
                            }
                            Label {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: friendRow.text // qmllint disable unqualified
                                color: ZuvoTheme.onSurfaceVariant
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                            }
                            Label {
                                objectName: "rematch"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "点击重新匹配"
                                color: ZuvoTheme.primary
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                                TapHandler {
                                    onTapped: tab.session.contactsFriends.syncContacts() // qmllint disable unqualified
                                }
                            }
                        }
                    }
                    Component {
                        id: errorRow
                        Label {
                            topPadding: 16
                            horizontalAlignment: Text.AlignHCenter
                            text: friendRow.text // qmllint disable unqualified
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 13 * ZuvoTheme.fontScale
                        }
                    }
                }
            }
        }
    }
}
