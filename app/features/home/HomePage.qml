import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The signed-in home screen. Until the first Ready snapshot it shows a
// centred progress indicator; the home screen's own views replace the
// placeholder that follows.
ZuvoPage {
    id: page
    objectName: "homePage"

    // The signed-in session scope.
    required property AppState session

    HomePageState {
        id: homeState
        objectName: "homePageState"
        session: page.session
    }

    BusyIndicator {
        objectName: "homeProgress"
        anchors.centerIn: parent
        visible: !homeState.ready
        running: visible
    }
    // Until the home screen's own views exist: the spaces' text channels on
    // the left, the chat of the chosen one on the right.
    RowLayout {
        objectName: "homePlaceholder"
        anchors.fill: parent
        visible: homeState.ready
        spacing: 0

        ScrollView {
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            background: Rectangle {
                color: ZuvoTheme.surfaceContainerLow
            }

            Column {
                width: 240
                topPadding: 8

                Repeater {
                    model: page.session.derived.serverList

                    Column {
                        id: space

                        required property var modelData
                        readonly property var channels: page.session.derived.serverChannelsEntry(
                                                            modelData.id).channels

                        width: 240

                        Label {
                            leftPadding: 16
                            topPadding: 12
                            bottomPadding: 4
                            text: space.modelData.name
                            textFormat: Text.PlainText
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            font.bold: true
                        }
                        Repeater {
                            model: space.channels

                            ItemDelegate {
                                id: channelRow

                                required property var modelData
                                readonly property bool selected:
                                    page.session.derived.selectedChannelId === modelData.id

                                objectName: "channel_" + modelData.id
                                width: 240
                                visible: modelData.channelType === "TextChannel"
                                height: visible ? 36 : 0
                                onClicked: page.session.derived.selectedChannelId = modelData.id
                                contentItem: Label {
                                    leftPadding: 8
                                    verticalAlignment: Text.AlignVCenter
                                    text: "# " + channelRow.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: channelRow.selected ? ZuvoTheme.onSecondaryContainer
                                                               : ZuvoTheme.onSurfaceVariant
                                    font.pixelSize: 14 * ZuvoTheme.fontScale
                                }
                                background: Rectangle {
                                    color: channelRow.selected ? ZuvoTheme.secondaryContainer
                                           : channelRow.hovered ? ZuvoTheme.surfaceContainerHigh
                                                                : "transparent"
                                }
                            }
                        }
                    }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: page.session.derived.selectedChannelId.length > 0
            sourceComponent: ChatPage {
                session: page.session
                channel: page.session.derived.channelById(page.session.derived.selectedChannelId)
            }
        }
    }

    // Until the home screen shows the profile tab, which holds this card:
    // the way into the wallet.
    WalletEntryCard {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: 224
        visible: homeState.ready
        session: page.session
    }

    Component.onCompleted: homeState.watchFirstFrame(page)
}
