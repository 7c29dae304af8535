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
        session: root.session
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
            message: viewState.forceUpdateMessage
            downloadUrl: viewState.downloadUrl
        }
    }
    Component {
        id: consentPage
        ComplianceGate {
            service: Compliance
            onAccepted: viewState.acceptConsent()
        }
    }
    Component {
        id: signInPage
        LoginPage {
            session: root.session
        }
    }
    Component {
        id: homePage
        NotificationShell {
            id: shell
            session: root.session
            navigator: root.navigator
            HomePage {
                id: home
                anchors.fill: parent
                session: root.session
                navigator: root.navigator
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
            const page = navigator.push(connectedLoginPage, { requestId: requestId })
            page.StackView.removed.connect(connectedLogin.pageClosed)
        }
    }
    Component {
        id: connectedLoginPage
        ConnectedLoginPage {
            session: root.session
        }
    }

    Component.onCompleted: {
        Overlays.dialogParent = dialogLayer
        viewState.startRestore(Compliance)
    }
}
