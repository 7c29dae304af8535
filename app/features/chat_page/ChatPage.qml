import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The screen of one channel: the chat view under a title bar with the
// search, pinned-message and member-list actions. Pushed (embedded false)
// it has an app bar and, for a space's channel, the member drawer at the
// end edge; embedded in the desktop workspace it has a 60 px header with the
// space's online count, and its member button emits toggleMembers. Ctrl+F
// opens the search from anywhere in the page.
FocusScope {
    id: page
    objectName: "chatPage"

    required property AppState session
    // The StoatChannel shown; a new one switches the same chat view.
    required property var channel
    property bool embedded: false
    // The member-list button of the embedded page.
    signal toggleMembers()

    readonly property alias pageState: pageState

    // The page that the search page is pushed onto.
    function navigator() {
        for (let item = page; item; item = item.parent) {
            if (item.StackView.view)
                return item.StackView.view
        }
        return null
    }
    function openSearch() {
        const stack = navigator()
        if (stack)
            stack.push(searchPage, { session: page.session,
                                     channelId: Qt.binding(() => pageState.channelId) })
    }
    function showMembers() {
        if (page.embedded)
            page.toggleMembers()
        else
            memberDrawer.open()
    }

    ChatPageState {
        id: pageState
        objectName: "chatPageState"
        session: page.session
        channel: page.channel
        onJumpRequested: messageId => chatView.jumpToMessage(messageId)
    }

    Component {
        id: searchPage
        ChannelSearchPage {
            onChosen: messageId => chatView.jumpToMessage(messageId)
        }
    }

    Keys.onPressed: event => {
        const modifiers = event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier
                                             | Qt.AltModifier | Qt.MetaModifier)
        if (event.key === Qt.Key_F && modifiers === Qt.ControlModifier) {
            event.accepted = true
            page.openSearch()
        }
    }
    Component.onCompleted: forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: ZuvoTheme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The embedded header or the pushed page's app bar.
        Item {
            objectName: page.embedded ? "chatHeader" : "chatAppBar"
            Layout.fillWidth: true
            Layout.preferredHeight: page.embedded ? 60 : 56

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: page.embedded || back.visible ? 8 : 16
                anchors.rightMargin: 8
                spacing: 8

                ToolButton {
                    id: back
                    objectName: "chatBack"
                    visible: !page.embedded && page.StackView.index > 0
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    onClicked: page.StackView.view.pop()
                    contentItem: Item {
                        ZuvoIcon {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            name: "arrow_back"
                            color: ZuvoTheme.onSurface
                        }
                    }
                }
                ZuvoIcon {
                    objectName: "chatChannelIcon"
                    visible: pageState.spaceChannel
                    Layout.leftMargin: page.embedded ? 8 : 0
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    name: pageState.voice ? "volume_up" : "tag"
                    color: ZuvoTheme.onSurfaceVariant
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "chatTitle"
                        Layout.fillWidth: true
                        text: pageState.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: (page.embedded ? 16 : 17) * ZuvoTheme.fontScale
                        font.weight: Font.Bold
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        objectName: "chatDescription"
                        visible: page.embedded && pageState.description.length > 0
                        Layout.fillWidth: true
                        text: pageState.description
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                Row {
                    objectName: "chatOnlineCount"
                    visible: page.embedded && pageState.spaceChannel
                    spacing: 6

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: "#4CAF50"
                    }
                    Label {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: pageState.onlineCount + " / " + pageState.memberCount
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                ChatPageActions {
                    showMembers: pageState.spaceChannel
                    onSearchRequested: page.openSearch()
                    onPinnedRequested: pageState.showPinnedSheet(page)
                    onMembersRequested: page.showMembers()
                }
            }
            ZuvoDivider {
                visible: page.embedded
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        ChatView {
            id: chatView
            Layout.fillWidth: true
            Layout.fillHeight: true
            session: page.session
            channelId: pageState.channelId
            focus: true
        }
    }

    Drawer {
        id: memberDrawer
        objectName: "memberDrawerPopup"
        parent: Overlays.dialogParent ? Overlays.dialogParent : (Overlay.overlay as Item)
        edge: Qt.RightEdge
        width: 280
        height: parent ? parent.height : 0
        dragMargin: 0
        interactive: !page.embedded && pageState.spaceChannel
        padding: 0
        background: Rectangle {
            color: ZuvoTheme.surfaceContainerLow
        }
        // The theme's own scrim: the style's default is a light grey.
        Overlay.modal: Rectangle {
            color: Qt.alpha(ZuvoTheme.scrim, 0.45)
        }

        // The list is built while the drawer is open. It is loaded by its
        // path, with its properties given here, as ids of the page do not
        // reach into a component.
        Loader {
            anchors.fill: parent
            active: memberDrawer.visible
            Component.onCompleted: setSource("../members/MemberDrawer.qml", {
                session: Qt.binding(() => page.session),
                serverId: Qt.binding(() => pageState.serverId)
            })
        }
    }
}
