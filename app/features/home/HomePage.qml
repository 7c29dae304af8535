import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The signed-in home screen: a progress indicator until the first Ready
// snapshot, then the desktop workspace from a view width of 1000 px on, else
// the compact layout of four tabs over a text tab bar. The selected tab
// lives here, so it survives both layout switches.
ZuvoPage {
    id: page
    objectName: "homePage"

    // The signed-in session scope.
    required property AppState session
    // Where pages are pushed (the root view's navigator).
    property StackView navigator: null

    // Every chat the home screen opens goes through here.
    function openChat(channelId) {
        if (navigator)
            navigator.push(chatPage, { session: page.session,
                                      channel: session.derived.channelById(channelId) })
    }

    // The DM menu's "通知：…": the conversation's level sheet.
    function openNotifySheet(channelId) {
        const sheet = notifySheet.createObject(page, { session: page.session, channelId: channelId,
                                                      panelHeight: 360 })
        sheet.finished.connect(() => sheet.destroy())
        sheet.open()
    }

    // A chat an app link opened: the wide workspace shows it as selected
    // already, the compact layout as a page over the first tab.
    function openLinkedChat(channelId) {
        if (homeState.isWide(page.width))
            return
        homeState.tabIndex = 0
        openChat(channelId)
    }

    HomePageState {
        id: homeState
        objectName: "homePageState"
        session: page.session
        onContactsPromptRequested: contactsPrompt.open()
    }

    ZuvoDialog {
        id: contactsPrompt
        objectName: "contactsPrompt"
        title: "发现通讯录好友"
        dismissible: false

        Label {
            width: parent.width
            text: "ZUVO 可以匹配你手机通讯录中已注册的好友，是否允许访问通讯录？"
            wrapMode: Text.Wrap
            color: ZuvoTheme.onSurfaceVariant
        }
        actions: [
            ZuvoTextButton {
                objectName: "contactsLater"
                text: "暂不"
                onClicked: contactsPrompt.done(false)
            },
            ZuvoFilledButton {
                objectName: "contactsAllow"
                text: "允许"
                onClicked: {
                    contactsPrompt.done(true)
                    page.session.contactsFriends.syncContacts()
                }
            }
        ]
    }

    BusyIndicator {
        objectName: "homeProgress"
        anchors.centerIn: parent
        visible: !homeState.ready
        running: visible
    }

    Loader {
        objectName: "homeLayout"
        anchors.fill: parent
        active: homeState.ready
        sourceComponent: homeState.isWide(page.width) ? desktop : compact
    }

    // The components and delegates of this file are made in its context, so
    // this file's ids resolve in them; qmllint 6.4 flags each such read, hence
    // "qmllint disable unqualified" on those lines.
    Component {
        id: desktop
        DesktopScaffold {
            session: page.session // qmllint disable unqualified
            popular: homeState.popular // qmllint disable unqualified
            onPopularChosen: popular => homeState.popular = popular
        }
    }

    Component {
        id: compact
        ColumnLayout {
            objectName: "compactLayout"
            spacing: 0

            StackLayout {
                objectName: "compactTabs"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: homeState.tabIndex // qmllint disable unqualified

                CommunityTab {
                    session: page.session // qmllint disable unqualified
                    popular: homeState.popular // qmllint disable unqualified
                    navigator: page.navigator // qmllint disable unqualified
                    onDiscoveryChosen: popular => homeState.popular = popular
                    onChatOpened: channelId => page.openChat(channelId)
                }
                DmTab {
                    objectName: "friendsTab"
                    session: page.session // qmllint disable unqualified
                    channels: homeState.directChannels // qmllint disable unqualified
                    showFriends: true
                    onNotifySheetRequested: channelId => page.openNotifySheet(channelId)
                    onSearchRequested: {
                        if (page.navigator) // qmllint disable unqualified
                            page.navigator.push(globalSearch, { session: page.session })
                    }
                    onInviteRequested: {
                        if (page.navigator) // qmllint disable unqualified
                            page.navigator.push(inviteContacts, { session: page.session })
                    }
                }
                DmTab {
                    objectName: "dmTab"
                    session: page.session // qmllint disable unqualified
                    channels: homeState.directChannels // qmllint disable unqualified
                    onNotifySheetRequested: channelId => page.openNotifySheet(channelId)
                    onSearchRequested: {
                        if (page.navigator) // qmllint disable unqualified
                            page.navigator.push(globalSearch, { session: page.session })
                    }
                }
                ProfileTab {
                    session: page.session // qmllint disable unqualified
                }
            }
            // Shows nothing while there is no call.
            VoiceBar {
                objectName: "voiceBarSlot"
                Layout.fillWidth: true
                session: page.session // qmllint disable unqualified
                navigator: page.navigator // qmllint disable unqualified
            }
            TextTabBar {
                Layout.fillWidth: true
                index: homeState.tabIndex // qmllint disable unqualified
                badges: homeState.badges // qmllint disable unqualified
                badgeTexts: homeState.badgeTexts // qmllint disable unqualified
                onTapped: index => homeState.tabIndex = index
            }
        }
    }

    // Pushed with its session and channel.
    Component {
        id: chatPage
        ChatPage {}
    }

    Component {
        id: notifySheet
        NotifySheet {
            objectName: "dmNotifySheet"
        }
    }
    // Pushed with its session.
    Component {
        id: inviteContacts
        InviteContactsPage {}
    }
    // Pushed with its session.
    Component {
        id: globalSearch
        GlobalSearchPage {}
    }

    Component.onCompleted: homeState.watchFirstFrame(page)
}
