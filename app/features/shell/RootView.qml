import QtQuick
import QtQuick.Controls
import Zuvo

// The root view: the caption bar on top and, below it, the navigator with
// every page and dialog, and the notices. Its first page follows
// RootViewState: progress, start-up error, forced update, consent gate,
// sign-in, home.
Item {
    id: root
    objectName: "rootView"

    // The session scope every page works in.
    required property AppState session
    readonly property alias viewState: viewState
    readonly property alias navigator: navigator

    RootViewState {
        id: viewState
        objectName: "rootViewState"
        session: root.session // qmllint disable unqualified
    }

    DesktopTitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 36
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        StackView {
            id: navigator
            objectName: "navigator"
            anchors.fill: parent
            initialItem: viewSwitch
        }
        SnackBarHost {
            anchors.fill: parent
            // Above the composer of the chat on screen.
            anchors.bottomMargin: SnackBar.bottomClearance
        }
        Item {
            id: dialogLayer
            objectName: "dialogLayer"
            anchors.fill: parent
        }
    }

    Item {
        id: viewSwitch
        objectName: "viewSwitch"

        Loader {
            anchors.fill: parent
            sourceComponent: {
                switch (viewState.view) {
                case RootViewState.Progress: return progressPage
                case RootViewState.RestoreFailed: return restoreFailedPage
                case RootViewState.ForceUpdate: return forceUpdatePage
                case RootViewState.Consent: return consentPage
                case RootViewState.SignIn: return signInPage
                default: return homePage
                }
            }
        }
    }

    // The pages below are built only by the loader above, in this file's
    // context, where root and viewState resolve; the lint of Qt 6.4 takes
    // every component for bound and cannot see them. A loader has no other
    // way to hand a page its required properties.
    Component {
        id: progressPage
        ZuvoPage {
            objectName: "progressPage"
            BusyIndicator {
                anchors.centerIn: parent
                running: true
            }
        }
    }
    Component {
        id: restoreFailedPage
        ZuvoPage {
            objectName: "restoreFailedPage"
            Label {
                anchors.centerIn: parent
                text: "启动信息暂时无法读取，请关闭应用后重试"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
        }
    }
    Component {
        id: forceUpdatePage
        ForceUpdatePage {
            message: viewState.forceUpdateMessage // qmllint disable unqualified
            downloadUrl: viewState.downloadUrl // qmllint disable unqualified
        }
    }
    Component {
        id: consentPage
        ComplianceGate {
            service: Compliance
            onAccepted: viewState.acceptConsent() // qmllint disable unqualified
        }
    }
    Component {
        id: signInPage
        LoginPage {
            session: root.session // qmllint disable unqualified
        }
    }
    Component {
        id: homePage
        NotificationShell {
            id: shell
            session: root.session // qmllint disable unqualified
            navigator: root.navigator // qmllint disable unqualified
            HomePage {
                id: home
                anchors.fill: parent
                session: root.session // qmllint disable unqualified
                navigator: root.navigator // qmllint disable unqualified
            }
            Connections {
                target: shell.shellState
                function onChatRequested(channelId) {
                    home.openLinkedChat(channelId)
                }
            }
        }
    }

    // Another application's sign-in request, opened over every page once
    // the home screen shows.
    ConnectedLoginHandoff {
        id: connectedLogin
        objectName: "connectedLoginHandoff"
        rootState: viewState
        onOpenRequested: requestId => {
            const page = navigator.push(connectedLoginPage,
                                        { session: root.session, requestId: requestId })
            page.StackView.removed.connect(connectedLogin.pageClosed)
        }
    }
    Component {
        id: connectedLoginPage
        ConnectedLoginPage {}
    }

    Component.onCompleted: {
        Overlays.dialogParent = dialogLayer
        viewState.startRestore(Compliance)
    }
}
