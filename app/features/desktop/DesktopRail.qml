import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The 72 px rail: discovery, friends and DMs, the joined spaces, then
// "创建或加入空间" and the signed-in user.
Rectangle {
    id: rail
    objectName: "desktopRail"

    required property AppState session
    required property DesktopScaffoldState workspace
    // The discovery page shows "热门".
    property bool popular: false

    // "发现" (false) or "热门" (true).
    signal discoveryRequested(bool popular)
    // "创建或加入空间" was tapped.
    signal createSpaceRequested()

    color: ZuvoTheme.surfaceContainerLowest
    clip: true

    DesktopRailModel {
        id: railModel
        objectName: "desktopRailModel"
        session: rail.session
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 0

        RailCircleButton {
            objectName: "railDiscovery"
            label: "发现"
            iconName: "explore"
            selected: rail.workspace.showDiscovery && !rail.popular
            onTapped: rail.discoveryRequested(false)
        }
        RailCircleButton {
            objectName: "railPopular"
            label: "热门"
            iconName: "whatshot"
            selected: rail.workspace.showDiscovery && rail.popular
            onTapped: rail.discoveryRequested(true)
        }
        RailCircleButton {
            objectName: "railFriends"
            label: "好友"
            iconName: "group"
            selected: rail.workspace.section === DesktopScaffoldState.Friends
            onTapped: rail.workspace.selectSection(DesktopScaffoldState.Friends)
        }
        RailCircleButton {
            objectName: "railMessages"
            label: "私信"
            iconName: "chat_bubble_outline"
            badge: railModel.dmUnread
            selected: rail.workspace.section === DesktopScaffoldState.Messages
            onTapped: rail.workspace.selectSection(DesktopScaffoldState.Messages)
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            implicitWidth: 30
            implicitHeight: 1.5
            radius: 1
            color: ZuvoTheme.outlineVariant
        }
        ListView {
            objectName: "railServers"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: railModel
            ScrollBar.vertical: ZuvoScrollBar {}
            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            delegate: DesktopServerIcon {
                session: rail.session // qmllint disable unqualified
                selected: rail.workspace.section === DesktopScaffoldState.Spaces // qmllint disable unqualified
                          && rail.workspace.currentServerId === serverId
                onTapped: rail.workspace.selectSpace(serverId) // qmllint disable unqualified
            }
        }
        RailCircleButton {
            objectName: "railCreateSpace"
            label: "创建或加入空间"
            iconName: "add"
            onTapped: rail.createSpaceRequested()
        }
        RailAvatarButton {
            Layout.bottomMargin: 8
            session: rail.session
            selected: rail.workspace.section === DesktopScaffoldState.Profile
            onTapped: rail.workspace.selectSection(DesktopScaffoldState.Profile)
        }
    }
}
