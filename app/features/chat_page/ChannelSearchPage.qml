import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The search within one channel, as a page of its own: the field in the
// bar, the results below. A tapped result closes the page and comes back
// through chosen(id); the back button leaves without one.
ZuvoPage {
    id: page
    objectName: "channelSearchPage"

    required property var session
    required property string channelId
    signal chosen(string messageId)

    ChannelSearchState {
        id: search
        objectName: "channelSearchState"
        session: page.session
        channelId: page.channelId
    }

    header: Rectangle {
        implicitHeight: 56
        color: ZuvoTheme.surface

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 16
            spacing: 8

            ToolButton {
                objectName: "searchBack"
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
            IosSearchBar {
                id: bar
                objectName: "channelSearchBar"
                Layout.fillWidth: true
                hint: search.hint
                clearable: true
                autofocus: true
                onChanged: text => search.edit(text)
                onSubmitted: text => search.submit(text)
            }
        }
    }

    BusyIndicator {
        objectName: "searchLoading"
        anchors.centerIn: parent
        visible: search.loading
        running: visible
    }
    Label {
        objectName: "searchHint"
        anchors.centerIn: parent
        visible: !search.loading && !search.searched
        text: "输入关键词搜索本频道历史消息"
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }
    Label {
        objectName: "searchNothing"
        anchors.centerIn: parent
        visible: !search.loading && search.searched && results.count === 0
        text: "没有找到相关消息"
        font.pixelSize: 14 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }
    MessageHitList {
        id: results
        objectName: "searchResults"
        anchors.fill: parent
        visible: !search.loading && search.searched
        session: page.session
        model: search.results
        onPicked: messageId => {
            const stack = page.StackView.view
            page.chosen(messageId)
            stack.pop()
        }

        delegate: MessageHitRow {
            width: ListView.view.width
            session: (ListView.view as MessageHitList).session
            onClicked: (ListView.view as MessageHitList).picked(messageId)
        }
    }
}
