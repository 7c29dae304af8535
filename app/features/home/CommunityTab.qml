import QtQuick
import QtQuick.Layouts
import Zuvo

// The first compact tab: the space rail beside the selected space's channel
// panel, or beside the discovery page's place when no joined space is
// selected.
Item {
    id: tab
    objectName: "communityTab"

    required property AppState session
    required property bool popular
    signal discoveryChosen(bool popular)
    signal chatOpened(string channelId)

    ServerRailModel {
        id: spaces
        objectName: "serverRailModel"
        session: tab.session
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
        }
        // The discovery page's place while no joined space is selected.
        Item {
            objectName: "discoverySlot"
            visible: spaces.shownServerId.length === 0
            Layout.fillWidth: visible
            Layout.fillHeight: true
        }
        Loader {
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: spaces.shownServerId.length > 0
            sourceComponent: ChannelPanel {
                session: tab.session
                serverId: spaces.shownServerId
                onChatOpened: channelId => tab.chatOpened(channelId)
            }
        }
    }
}
