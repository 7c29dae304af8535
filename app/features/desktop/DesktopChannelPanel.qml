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
    // Where the space menu's pages are pushed.
    property StackView navigator: null

    function openSpaceMenu() {
        const spaces = session.derived.serverList
        for (let i = 0; i < spaces.length; ++i) {
            if (spaces[i].id === serverId) {
                spaceActions.showServerMenu(spaces[i])
                return
            }
        }
    }

    signal opened(string channelId)

    SpaceActions {
        id: spaceActions
        session: panel.session
        navigator: panel.navigator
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
                AbstractButton {
                    id: menuButton
                    objectName: "spaceMenuButton"
                    implicitWidth: 28
                    implicitHeight: 28
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "空间菜单"
                    onClicked: panel.openSpaceMenu()
                    background: Rectangle {
                        radius: width / 2
                        color: ZuvoTheme.onSurface
                        opacity: menuButton.pressed ? 0.12 : (menuButton.hovered ? 0.08 : 0)
                    }
                    contentItem: Item {
                        ZuvoIcon {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            name: "keyboard_arrow_down"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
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
                    onTapped: panelModel.toggleCategory(row.groupKey)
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
                    onTapped: panel.opened(row.channelId)
                }
            }
        }
    }
}
