import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The signed-in workspace of wide windows: the rail, then the side panel
// and the conversation (or the discovery page), the member panel when it is
// toggled on, and the voice bar's place along the bottom.
FocusScope {
    id: scaffold
    objectName: "desktopScaffold"

    // The signed-in session scope.
    required property AppState session
    // The global search page, pushed as a full page by Ctrl+K and the
    // search box; none turns both off.
    property Component searchPage: globalSearch
    // "热门" rather than "发现" on the discovery page; the home screen
    // keeps it for both layouts through popularChosen.
    property bool popular: false
    signal popularChosen(bool popular)

    // Ctrl+K: at most one search page at a time.
    function openSearch() {
        if (!workspace.beginSearch())
            return;
        const stack = scaffold.pageStack();
        if (!stack) {
            workspace.endSearch();
            return;
        }
        searchWatch.depth = stack.depth;
        searchWatch.stack = stack;
        stack.push(scaffold.searchPage);
    }
    // The search box pushes the page without the guard.
    function pushSearch() {
        const stack = scaffold.pageStack();
        if (stack && scaffold.searchPage)
            stack.push(scaffold.searchPage);
    }
    // "创建或加入空间": its template pages go to the page stack.
    function openCreateSpace() {
        const stack = scaffold.pageStack();
        if (!stack)
            return;
        createSpace.stackView = stack;
        createSpace.open();
    }
    function pageStack() {
        for (let item = scaffold; item; item = item.parent) {
            if (item.StackView.view)
                return item.StackView.view;
        }
        return null;
    }

    // The side panel and the chat show: neither discovery nor the profile.
    readonly property bool conversation: !workspace.showDiscovery
                                         && workspace.section !== DesktopScaffoldState.Profile

    focus: true
    Component.onCompleted: forceActiveFocus()

    DesktopScaffoldState {
        id: workspace
        objectName: "desktopScaffoldState"
        session: scaffold.session
        searchAvailable: scaffold.searchPage !== null
    }
    DesktopShortcuts {
        scope: scaffold
        onSearchRequested: scaffold.openSearch()
        onCycleRequested: delta => workspace.cycleChannel(delta)
    }
    // The search page's route completes when the stack drops back.
    Connections {
        id: searchWatch
        property int depth: 0
        property StackView stack: null
        target: searchWatch.stack
        function onDepthChanged() {
            if (searchWatch.stack.depth <= searchWatch.depth) {
                searchWatch.stack = null;
                workspace.endSearch();
                scaffold.forceActiveFocus();
            }
        }
    }

    // The ground the translucent dividers are drawn on.
    Rectangle {
        anchors.fill: parent
        color: ZuvoTheme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            DesktopRail {
                Layout.preferredWidth: 72
                Layout.fillHeight: true
                session: scaffold.session
                workspace: workspace
                popular: scaffold.popular
                onDiscoveryRequested: popular => {
                    scaffold.popular = popular;
                    scaffold.popularChosen(popular);
                    workspace.openDiscovery();
                }
                onCreateSpaceRequested: scaffold.openCreateSpace()
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                color: ZuvoTheme.divider
            }
            // Keyed by the popular flag: switching between "发现" and "热门"
            // starts the page afresh.
            Loader {
                objectName: "desktopDiscovery"
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: workspace.showDiscovery
                visible: active
                sourceComponent: scaffold.popular ? popularPage : discoveryPage
            }
            DesktopSecondPanel {
                Layout.preferredWidth: 300
                Layout.fillHeight: true
                visible: scaffold.conversation
                session: scaffold.session
                workspace: workspace
                onSearchActivated: scaffold.pushSearch()
                onVoicePageRequested: {
                    const stack = scaffold.pageStack()
                    if (stack)
                        stack.push(voicePage, { session: scaffold.session })
                }
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                visible: scaffold.conversation
                color: ZuvoTheme.divider
            }
            // The conversation; its own chat page takes this place.
            Loader {
                objectName: "desktopChat"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: scaffold.conversation
                sourceComponent: workspace.selectedChannelId.length > 0 ? chatArea : placeholder
            }
            Loader {
                objectName: "desktopProfile"
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: workspace.section === DesktopScaffoldState.Profile
                visible: active
                // The components and delegates of this file are made in its
                // context, so this file's ids resolve in them; qmllint 6.4
                // flags each such read, hence "qmllint disable unqualified" on
                // those lines.
                sourceComponent: ProfileTab {
                    session: scaffold.session // qmllint disable unqualified
                }
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                visible: workspace.showMemberPanel
                color: ZuvoTheme.divider
            }
            MemberDrawer {
                objectName: "desktopMemberPanel"
                Layout.preferredWidth: 240
                Layout.fillHeight: true
                visible: workspace.showMemberPanel
                session: scaffold.session
                serverId: workspace.showMemberPanel ? workspace.selectedChannelSpaceId : ""
            }
        }
        // Shows nothing while there is no call.
        VoiceBar {
            objectName: "voiceBarSlot"
            Layout.fillWidth: true
            session: scaffold.session
            navigator: scaffold.pageStack()
        }
    }

    CreateSpaceDialog {
        id: createSpace
        session: scaffold.session
        stackView: null
    }

    Component {
        id: chatArea
        ChatPage {
            session: scaffold.session // qmllint disable unqualified
            channel: workspace.selectedChannel // qmllint disable unqualified
            embedded: true
            onToggleMembers: workspace.toggleMembers() // qmllint disable unqualified
        }
    }
    Component {
        id: placeholder
        DesktopChatPlaceholder {}
    }
    Component {
        id: discoveryPage
        CommunityDiscovery {
            session: scaffold.session // qmllint disable unqualified
            navigator: scaffold.pageStack() // qmllint disable unqualified
        }
    }
    Component {
        id: popularPage
        CommunityDiscovery {
            session: scaffold.session // qmllint disable unqualified
            popular: true
            navigator: scaffold.pageStack() // qmllint disable unqualified
        }
    }
    Component {
        id: globalSearch
        GlobalSearchPage {
            session: scaffold.session // qmllint disable unqualified
        }
    }

    // Pushed with its session.
    Component {
        id: voicePage
        VoicePage {}
    }
}
