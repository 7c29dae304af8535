import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The first compact tab: the space rail beside the selected space's channel
// panel, or beside the discovery page when no joined space is selected.
Item {
    id: tab
    objectName: "communityTab"

    required property AppState session
    required property bool popular
    // Where the discovery page pushes its pages.
    property StackView navigator: null
    signal discoveryChosen(bool popular)
    signal chatOpened(string channelId)

    ServerRailModel {
        id: spaces
        objectName: "serverRailModel"
        session: tab.session
    }

    // The components and delegates of this file are made in its context, so
    // this file's ids resolve in them; qmllint 6.4 flags each such read, hence
    // "qmllint disable unqualified" on those lines.
    Component {
        id: discovery
        CommunityDiscovery {
            session: tab.session // qmllint disable unqualified
            popular: false
            navigator: tab.navigator // qmllint disable unqualified
        }
    }
    Component {
        id: popularDiscovery
        CommunityDiscovery {
            session: tab.session // qmllint disable unqualified
            popular: true
            navigator: tab.navigator // qmllint disable unqualified
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ServerRail {
            Layout.fillHeight: true
            model: spaces
            popular: tab.popular
            onDiscoveryChosen: popular => {
                spaces.clearSelection()
                tab.discoveryChosen(popular)
            }
            onCreateSpaceRequested: {
                if (tab.navigator)
                    tab.navigator.push(createSpacePage, { session: tab.session })
            }
        }
        // The discovery page while no joined space is selected; a new one
        // for each choice of "发现" or "热门".
        Loader {
            objectName: "discoverySlot"
            visible: spaces.shownSpaceId.length === 0
            active: visible
            Layout.fillWidth: visible
            Layout.fillHeight: true
            sourceComponent: tab.popular ? popularDiscovery : discovery
        }
        Loader {
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: spaces.shownSpaceId.length > 0
            sourceComponent: ChannelPanel {
                session: tab.session // qmllint disable unqualified
                serverId: spaces.shownSpaceId // qmllint disable unqualified
                navigator: tab.navigator // qmllint disable unqualified
                onChatOpened: channelId => tab.chatOpened(channelId)
            }
        }
    }

    // Pushed with its session.
    Component {
        id: createSpacePage
        CreateSpacePage {}
    }
}
