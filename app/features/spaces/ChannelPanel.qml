import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The compact channel panel of one space: the banner card, the online and
// member counts, "设置" (the space menu) and "邀请", then the channels by
// category with previews and unread pills. A tapped text channel is
// selected, marked read and handed on through chatOpened.
Rectangle {
    id: panel
    objectName: "channelPanel"

    required property AppState session
    required property string serverId
    // Where the space's pages are pushed.
    property StackView navigator: null
    signal chatOpened(string channelId)

    color: ZuvoTheme.surface

    ChannelPanelModel {
        id: channels
        objectName: "channelPanelModel"
        session: panel.session
        serverId: panel.serverId
        onNotice: text => SnackBar.show(text)
    }
    SpaceActions {
        navigator: panel.navigator
        id: spaceActions
        objectName: "spaceActions"
        session: panel.session
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "panelSearchButton"
                implicitWidth: 40
                implicitHeight: 40
                ToolTip.text: "全局搜索"
                ToolTip.visible: hovered
                ToolTip.delay: 500
                contentItem: Item {
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: "search"
                        color: ZuvoTheme.onSurface
                    }
                }
                onClicked: {
                    if (panel.navigator)
                        panel.navigator.push(globalSearch, { session: panel.session })
                }
            }
        }
        SpaceHeaderCard {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            name: channels.spaceName
            channelCount: channels.channelCount
            bannerUrl: channels.bannerUrl
            onTapped: channels.openHeaderLink()
        }
        Row {
            Layout.leftMargin: 14
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: "#34C759"
            }
            Label {
                objectName: "memberLine"
                textFormat: Text.PlainText
                text: channels.onlineCount + " 人在线 · " + channels.memberCount + " 位成员"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        RowLayout {
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            ZuvoOutlinedButton {
                objectName: "spaceSettingsButton"
                Layout.fillWidth: true
                text: "设置"
                iconName: "settings"
                onClicked: spaceActions.showServerMenu(channels.space)
            }
            ZuvoOutlinedButton {
                objectName: "spaceInviteButton"
                Layout.fillWidth: true
                text: "邀请"
                iconName: "person_add"
                onClicked: spaceActions.inviteToServer(channels.space)
            }
        }

        ListView {
            id: list
            objectName: "channelList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: channels
            // The rows below (and the footer) are made in this file's context, so
            // its ids resolve in them, the Loader's too; qmllint 6.4 flags each
            // such read, hence "qmllint disable unqualified" on those lines.
            delegate: Loader {
                id: rowLoader
                required property int kind
                required property string categoryId
                required property string title
                required property bool open
                required property bool manageable
                required property bool addsVoice
                required property string channelId
                required property bool isVoice
                required property int unread
                required property string unreadText
                required property string preview
                required property bool muted
                required property int voiceCount
                required property string voiceLine
                required property bool inVoice
                width: ListView.view.width
                sourceComponent: kind === ChannelPanelModel.CategoryRow ? categoryRow : channelRow

                Component {
                    id: categoryRow
                    CategoryHeader {
                        categoryId: rowLoader.categoryId // qmllint disable unqualified
                        title: rowLoader.title // qmllint disable unqualified
                        open: rowLoader.open // qmllint disable unqualified
                        manageable: rowLoader.manageable // qmllint disable unqualified
                        onToggled: channels.toggleCategory(rowLoader.categoryId) // qmllint disable unqualified
                        onAddRequested: spaceActions.showCreateChannelDialog( // qmllint disable unqualified
                                            panel.serverId, rowLoader.categoryId, rowLoader.addsVoice)
                        onManageRequested: spaceActions.showCategorySheet( // qmllint disable unqualified
                                               panel.serverId, rowLoader.categoryId, rowLoader.title)
                    }
                }
                Component {
                    id: channelRow
                    ChannelTile {
                        channelId: rowLoader.channelId // qmllint disable unqualified
                        name: rowLoader.title // qmllint disable unqualified
                        isVoice: rowLoader.isVoice // qmllint disable unqualified
                        unread: rowLoader.unread // qmllint disable unqualified
                        unreadText: rowLoader.unreadText // qmllint disable unqualified
                        preview: rowLoader.preview // qmllint disable unqualified
                        muted: rowLoader.muted // qmllint disable unqualified
                        voiceCount: rowLoader.voiceCount // qmllint disable unqualified
                        voiceLine: rowLoader.voiceLine // qmllint disable unqualified
                        inVoice: rowLoader.inVoice // qmllint disable unqualified
                        onTapped: {
                            switch (channels.openChannel(rowLoader.channelId)) { // qmllint disable unqualified
                            case ChannelPanelModel.OpenChat:
                                panel.chatOpened(rowLoader.channelId)
                                break
                            case ChannelPanelModel.NoVoicePermission:
                                SnackBar.show("你无权限加入该语音频道")
                                break
                            case ChannelPanelModel.JoinVoice:
                                if (panel.session.voice.openOrJoin(rowLoader.channelId) && panel.navigator)
                                    panel.navigator.push(voicePage, { session: panel.session })
                                break
                            }
                        }
                        onPressedLong: point => spaceActions.showChannelMenu(
                                           channels.menuFor(rowLoader.channelId), point)
                    }
                }
            }
            footer: Column {
                id: footerColumn
                // The list's model, read here: the footer reaches nothing of
                // the panel.
                readonly property var model: ListView.view.model
                width: ListView.view.width
                topPadding: 12
                spacing: 12
                ZuvoOutlinedButton {
                    objectName: "createCategoryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: footerColumn.model.showCreateCategory
                    text: "创建分组"
                    iconName: "create_new_folder"
                    onClicked: spaceActions.showCreateCategoryDialog(panel.serverId) // qmllint disable unqualified
                }
                Label {
                    objectName: "noChannels"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: footerColumn.model.noChannels
                    text: "该空间暂无频道"
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }

    Component {
        id: globalSearch
        GlobalSearchPage {}
    }
    Component {
        id: voicePage
        VoicePage {}
    }
}
