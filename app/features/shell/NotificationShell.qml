import QtQuick
import QtQuick.Controls
import Zuvo

// Around the signed-in home screen: the offline and connection strips on
// top, the banner for a message in another channel near the top right
// corner, and the app links that open pages.
Item {
    id: shell
    objectName: "notificationShell"

    required property AppState session
    // Where app links push their pages.
    required property StackView navigator
    // The home screen.
    default property alias content: childArea.data

    readonly property alias shellState: shellState

    NotificationShellState {
        id: shellState
        objectName: "notificationShellState"
        session: shell.session
    }

    Item {
        id: childArea
        anchors.fill: parent
    }

    // The app link "wallet" opens the wallet as a new page.
    Connections {
        target: shellState
        function onWalletRequested() {
            shell.navigator.push(walletPage, { session: shell.session })
        }
    }
    Component {
        id: walletPage
        WalletPage {}
    }

    // The app link "friends/add" opens the face-to-face friend page.
    Connections {
        target: shellState
        function onAddFriendRequested() {
            shell.navigator.push(f2fAddPage, { session: shell.session })
        }
    }
    Component {
        id: f2fAddPage
        F2fAddPage {}
    }

    Rectangle {
        id: strip
        objectName: "connectionStrip"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 28
        visible: shellState.strip !== NotificationShellState.NoStrip
        // An opaque muted brown while offline, else the error container.
        color: shellState.strip === NotificationShellState.Offline ? "#6d5a4e" : ZuvoTheme.errorContainer
        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }

        Row {
            anchors.centerIn: parent
            spacing: 8

            ZuvoIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: shellState.strip === NotificationShellState.Offline
                width: 16
                height: 16
                name: "wifi_off"
                color: "#f5efe9"
            }
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: shellState.strip === NotificationShellState.Connecting
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
            Label {
                objectName: "connectionStripText"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: {
                    switch (shellState.strip) {
                    case NotificationShellState.Offline: return "当前无网络连接，请检查网络设置"
                    case NotificationShellState.Connecting: return "连接中…"
                    default: return "连接已断开，正在重连…"
                    }
                }
                color: shellState.strip === NotificationShellState.Offline
                       ? "#f5efe9" : ZuvoTheme.onErrorContainer
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }
        }
    }

    Rectangle {
        id: banner
        objectName: "messageBanner"
        anchors.top: strip.visible ? strip.bottom : parent.top
        anchors.topMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        width: Math.min(360, shell.width - 32)
        height: bannerRow.implicitHeight + 24
        radius: 14
        visible: shellState.bannerVisible
        color: ZuvoTheme.surfaceContainerHigh
        border.color: ZuvoTheme.outlineVariant
        border.width: 1

        // Slides in from the right edge while fading in; gone at once when
        // hidden.
        transform: Translate {
            id: bannerShift
        }
        onVisibleChanged: {
            if (visible)
                bannerIn.restart()
        }
        ParallelAnimation {
            id: bannerIn
            NumberAnimation {
                target: bannerShift
                property: "x"
                from: banner.width + 16
                to: 0
                duration: 260
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: banner
                property: "opacity"
                from: 0
                to: 1
                duration: 260
                easing.type: Easing.OutCubic
            }
        }

        MouseArea {
            objectName: "bannerTapArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: shellState.openBanner()
        }

        Row {
            id: bannerRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 10

            UserAvatar {
                session: shell.session
                userId: shellState.bannerAuthorId
                username: shellState.bannerTitle
                radius: 18
            }
            Column {
                width: bannerRow.width - 36 - closeButton.width - 2 * bannerRow.spacing
                spacing: 2

                Row {
                    width: parent.width
                    spacing: 6

                    Label {
                        objectName: "bannerTitle"
                        width: Math.min(implicitWidth, parent.width - bannerLabel.implicitWidth - 6)
                        text: shellState.bannerTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.bold: true
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        id: bannerLabel
                        objectName: "bannerLabel"
                        text: shellState.bannerLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.primary
                        anchors.baseline: parent.children[0].baseline
                    }
                }
                Label {
                    objectName: "bannerContent"
                    width: parent.width
                    text: shellState.bannerContent
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
            AbstractButton {
                id: closeButton
                objectName: "bannerClose"
                width: 28
                height: 28
                hoverEnabled: true
                onClicked: shellState.dismiss()
                background: Rectangle {
                    radius: width / 2
                    color: ZuvoTheme.onSurface
                    opacity: closeButton.hovered ? 0.08 : 0
                }
                contentItem: Item {
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        name: "close"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
