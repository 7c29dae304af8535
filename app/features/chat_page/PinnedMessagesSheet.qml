import QtQuick
import QtQuick.Controls
import Zuvo

// The pinned messages of a channel, fetched as the sheet opens. Closes with
// the id of the tapped message.
IosSheet {
    id: sheet
    objectName: "pinnedSheet"

    required property var session
    required property string channelId

    heightRatio: 0.6

    PinnedMessagesState {
        id: pinned
        objectName: "pinnedState"
        session: sheet.session
        channelId: sheet.channelId
    }

    BusyIndicator {
        objectName: "pinnedLoading"
        anchors.centerIn: parent
        visible: pinned.status === PinnedMessagesState.Loading
        running: visible
    }
    Label {
        objectName: "pinnedFailed"
        anchors.centerIn: parent
        visible: pinned.status === PinnedMessagesState.Failed
        text: "置顶消息加载失败"
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurface
    }
    Label {
        objectName: "pinnedEmpty"
        anchors.centerIn: parent
        visible: pinned.status === PinnedMessagesState.Empty
        text: "暂无置顶消息"
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }
    MessageHitList {
        objectName: "pinnedList"
        anchors.fill: parent
        visible: pinned.status === PinnedMessagesState.Loaded
        session: sheet.session
        model: pinned.messages
        onPicked: messageId => sheet.done(messageId)

        delegate: MessageHitRow {
            width: ListView.view.width
            session: (ListView.view as MessageHitList).session
            dateText: ""
            onClicked: (ListView.view as MessageHitList).picked(messageId)
        }
    }
}
