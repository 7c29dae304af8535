import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The message list and composer of one channel. Changing channelId on the
// same view switches it to that channel.
Item {
    id: view
    objectName: "chatView"

    required property AppState session
    required property string channelId
    readonly property alias state: chat
    // The window's bottom down from the composer's top while this chat is
    // on screen: notices float above the composer, not over what is typed.
    readonly property real noticeClearance: {
        if (!view.visible || !inputBar.visible || Window.height <= 0 || view.height <= 0
                || inputBar.height <= 0)
            return 0;
        return Math.max(0, Window.height - inputBar.mapToItem(null, 0, 0).y);
    }
    onNoticeClearanceChanged: SnackBar.keepClear(view, noticeClearance)
    Component.onCompleted: SnackBar.keepClear(view, noticeClearance)
    Component.onDestruction: SnackBar.keepClear(view, 0)

    function jumpToMessage(messageId) {
        chat.jumpTo(messageId);
    }

    ChatViewState {
        id: chat
        objectName: "chatViewState"
        session: view.session
        channelId: view.channelId

        onNotice: (text, replacing, durationMs) => {
            if (replacing)
                SnackBar.hideCurrent();
            SnackBar.show(text, durationMs);
        }
        onPositionRequested: row => timeline.animateTo(row, ListView.Center, 350, Easing.OutCubic)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "chatLoading"
                anchors.centerIn: parent
                visible: chat.loading
                running: visible
            }

            Column {
                objectName: "chatError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 12
                visible: !chat.loading && chat.error.length > 0

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: chat.error
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                }
                ZuvoFilledButton {
                    objectName: "chatRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: "refresh"
                    text: "重试"
                    onClicked: chat.retry()
                }
            }

            Label {
                objectName: "chatEmpty"
                anchors.centerIn: parent
                visible: !chat.loading && chat.error.length === 0 && timeline.count === 0
                text: "还没有消息，说点什么吧"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }

            ChatTimelineList {
                id: timeline
                objectName: "chatTimeline"
                anchors.fill: parent
                visible: !chat.loading && chat.error.length === 0
                clip: true
                chat: chat
                verticalLayoutDirection: ListView.BottomToTop
                boundsBehavior: Flickable.StopAtBounds
                // Rows are built afresh: a reused row kept its old height
                // for a moment and overlapped its neighbours.
                reuseItems: false
                ScrollBar.vertical: ZuvoScrollBar {
                    onPressedChanged: {
                        if (!pressed)
                            timeline.noteScrolled();
                    }
                }

                // Pixels away from the newest message, and the most there are.
                readonly property real maxOffset: Math.max(0, contentHeight - height)
                readonly property real offset: maxOffset - (contentY - originY)
                onContentYChanged: chat.scrolled(offset, maxOffset)

                // At the newest end the list stays there while rows arrive or
                // change height (a sent message, its echo, a picture loading);
                // only the reader's own scrolling lets go of it.
                property bool atNewest: true
                function noteScrolled() {
                    atNewest = offset <= 1;
                }
                function keepAtNewest() {
                    if (atNewest && !moving && !glide.running && count > 0)
                        positionViewAtBeginning();
                }
                onMovementEnded: noteScrolled()
                // A new channel opens at its newest message.
                Connections {
                    target: chat.timeline
                    function onModelReset() {
                        timeline.atNewest = true;
                    }
                }
                // Once per turn of the event loop, however many changes came.
                function keepAtNewestLater() {
                    // callLater is a method of the Qt object; qmllint 6.4 takes
                    // it for a property that may not be one.
                    Qt.callLater(keepAtNewest) // qmllint disable type
                }
                onContentHeightChanged: keepAtNewestLater()
                onCountChanged: keepAtNewestLater()
                onHeightChanged: keepAtNewestLater()

                // Finds where the row would be placed, then glides there. Rows
                // not built yet have estimated heights, so the glide may end
                // off its mark: it then settles on the row exactly.
                function animateTo(row, mode, duration, easing) {
                    const from = contentY;
                    positionViewAtIndex(row, mode);
                    const to = contentY;
                    contentY = from;
                    glide.row = row;
                    glide.mode = mode;
                    glide.to = to;
                    glide.duration = duration;
                    glide.easing.type = easing;
                    glide.restart();
                }

                NumberAnimation {
                    id: glide
                    property int row: 0
                    property int mode: ListView.Beginning
                    target: timeline
                    property: "contentY"
                    onFinished: {
                        if (glide.row < timeline.count)
                            timeline.positionViewAtIndex(glide.row, glide.mode);
                        timeline.noteScrolled();
                    }
                }

                delegate: MessageRow {
                    width: ListView.view.width
                    composer: (ListView.view as ChatTimelineList).chat.composer
                    session: (ListView.view as ChatTimelineList).chat.session
                    onJumpRequested: messageId => chat.jumpTo(messageId)
                    onReactRequested: (messageId, emoji) => chat.toggleReaction(messageId, emoji)
                    onCopyRequested: messageId => chat.copyMessage(messageId)
                    onProfileRequested: userId => chat.openProfile(view, userId)
                    topInView: y - ListView.view.contentY
                    onActionsRequested: (messageId, point) => actionsMenu.openFor(messageId, point)
                }
                footer: Item {
                    id: olderSlot
                    readonly property bool loading: (ListView.view as ChatTimelineList).chat.loadingOlder
                    width: ListView.view.width
                    height: loading ? 48 : 0
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: olderSlot.loading
                        running: visible
                    }
                }
            }

            RoundButton {
                objectName: "jumpToLatest"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 14
                width: 40
                height: 40
                readonly property bool shown: chat.showJumpToLatest && !chat.loading
                                              && chat.error.length === 0
                visible: opacity > 0
                opacity: shown ? 1 : 0
                anchors.bottomMargin: shown ? 12 : 0
                Behavior on opacity {
                    NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                }
                Behavior on anchors.bottomMargin {
                    NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                }
                onClicked: timeline.animateTo(0, ListView.Beginning, 250, Easing.OutQuad)
                contentItem: ZuvoIcon {
                    name: "keyboard_arrow_down"
                    color: ZuvoTheme.onSecondaryContainer
                }
                background: Rectangle {
                    radius: 20
                    color: ZuvoTheme.secondaryContainer
                }
            }
        }

        RowLayout {
            objectName: "typingLine"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: chat.typingText.length > 0
            spacing: 6

            TypingDots {}
            Label {
                Layout.fillWidth: true
                text: chat.typingText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }
        }

        MentionPopup {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            composer: chat.composer
            caret: inputBar.caret
            visible: chat.composer.mentionOpen && count > 0
        }

        ChatInputBar {
            id: inputBar
            objectName: "chatInputBar"
            Layout.fillWidth: true
            composer: chat.composer
            attachments: chat.attachments
            voice: chat.voice
        }
    }

    MessageActionsMenu {
        id: actionsMenu
        chat: chat
    }

    // Files dropped anywhere on the view are uploaded for the next message.
    DropArea {
        objectName: "chatDropArea"
        anchors.fill: parent
        onEntered: drag => {
            if (drag.hasUrls)
                chat.attachments.dragOver = true;
        }
        onExited: chat.attachments.dragOver = false
        onDropped: drop => chat.attachments.dropFiles(drop.urls)
    }

    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        visible: chat.attachments.dragOver
        color: Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g, ZuvoTheme.primary.b, 0.08)

        Rectangle {
            anchors.centerIn: parent
            width: dropHint.implicitWidth + 48
            height: dropHint.implicitHeight + 40
            radius: 16
            color: ZuvoTheme.surfaceContainerHigh
            border.color: ZuvoTheme.primary

            Column {
                id: dropHint
                anchors.centerIn: parent
                spacing: 8

                ZuvoIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    name: "file_upload"
                    color: ZuvoTheme.primary
                }
                Label {
                    text: "松开以发送文件"
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
            }
        }
    }

    VoiceRecordOverlay {
        anchors.centerIn: parent
        visible: opacity > 0
        timeText: chat.voice.timeText
        opacity: scale < 0.8 ? 0 : (scale - 0.8) / 0.2
        scale: chat.voice.recording ? 1 : 0.8
        Behavior on scale {
            NumberAnimation { duration: 200; easing.type: Easing.OutBack }
        }
    }
}
