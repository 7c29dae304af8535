import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The message list and composer of one channel. Changing channelId on the
// same view switches it to that channel.
Item {
    id: view
    objectName: "chatView"

    required property string channelId
    readonly property alias state: chat

    function jumpToMessage(messageId) {
        chat.jumpTo(messageId);
    }

    ChatViewState {
        id: chat
        objectName: "chatViewState"
        session: AppState
        channelId: view.channelId

        onNotice: (text, replacing) => {
            if (replacing)
                SnackBar.hideCurrent();
            SnackBar.show(text);
        }
        onPositionRequested: row => timeline.positionViewAtIndex(row, ListView.Center)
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

            ListView {
                id: timeline
                objectName: "chatTimeline"
                anchors.fill: parent
                visible: !chat.loading && chat.error.length === 0
                clip: true
                model: chat.timeline
                verticalLayoutDirection: ListView.BottomToTop
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                ScrollBar.vertical: ZuvoScrollBar {}

                // Pixels away from the newest message, and the most there are.
                readonly property real maxOffset: Math.max(0, contentHeight - height)
                readonly property real offset: maxOffset - (contentY - originY)
                onContentYChanged: chat.scrolled(offset, maxOffset)

                delegate: MessageRow {
                    width: ListView.view.width
                    composer: chat.composer
                }
                footer: Item {
                    width: ListView.view.width
                    height: chat.loadingOlder ? 48 : 0
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: chat.loadingOlder
                        running: visible
                    }
                }
            }

            RoundButton {
                objectName: "jumpToLatest"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 14
                anchors.bottomMargin: 12
                width: 40
                height: 40
                visible: chat.showJumpToLatest && !chat.loading && chat.error.length === 0
                onClicked: timeline.positionViewAtBeginning()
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

        Label {
            objectName: "typingLine"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: chat.typingText.length > 0
            text: chat.typingText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12 * ZuvoTheme.fontScale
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
            Layout.fillWidth: true
            composer: chat.composer
        }
    }
}
