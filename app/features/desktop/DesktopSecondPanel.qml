import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The 300 px side panel: the search box, then the current space's
// channels, the DMs or the friends, by section.
Rectangle {
    id: side
    objectName: "desktopSecondPanel"

    required property AppState session
    required property DesktopScaffoldState workspace
    // A voice channel whose call is established was tapped.
    signal voicePageRequested()

    // Text channels open in the workspace; a voice channel opens its call's
    // page, or is joined.
    function open(channelId) {
        const channel = session.derived.channelById(channelId)
        if (channel && channel.channelType === "VoiceChannel") {
            if (session.voice.openOrJoin(channelId))
                voicePageRequested()
        } else {
            workspace.openChannel(channelId)
        }
    }

    signal searchActivated()

    color: ZuvoTheme.surfaceContainer

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PanelSearchBox {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 12
            onActivated: side.searchActivated()
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (side.workspace.section) {
                case DesktopScaffoldState.Messages: return dmList
                case DesktopScaffoldState.Friends: return contactsList
                default:
                    return side.workspace.currentServerId.length > 0 ? channelPanel : noSpace
                }
            }
        }
    }

    // The components and delegates of this file are made in its context, so
    // this file's ids resolve in them; qmllint 6.4 flags each such read, hence
    // "qmllint disable unqualified" on those lines.
    Component {
        id: channelPanel
        DesktopChannelPanel {
            session: side.session // qmllint disable unqualified
            serverId: side.workspace.currentServerId // qmllint disable unqualified
            onOpened: channelId => side.open(channelId)
        }
    }
    Component {
        id: dmList
        DesktopDmList {
            session: side.session // qmllint disable unqualified
            onOpened: channelId => side.workspace.openChannel(channelId)
        }
    }
    Component {
        id: contactsList
        DesktopContactsList {
            session: side.session // qmllint disable unqualified
            onContactOpened: userId => side.workspace.openContact(userId)
        }
    }
    Component {
        id: noSpace
        Item {
            Label {
                objectName: "noSpace"
                anchors.centerIn: parent
                text: "还没有加入任何空间"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 13 * ZuvoTheme.fontScale
            }
        }
    }
}
