import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// Searches the messages of every channel and DM at once; a hit opens its
// channel's chat.
ZuvoPage {
    id: page
    objectName: "globalSearchPage"

    required property AppState session

    GlobalSearchState {
        id: search
        objectName: "globalSearchState"
        session: page.session
    }

    header: Rectangle {
        implicitHeight: 56
        color: ZuvoTheme.surface

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 16
            spacing: 4

            AbstractButton {
                id: back
                objectName: "searchBack"
                implicitWidth: 40
                implicitHeight: 40
                hoverEnabled: true
                onClicked: page.StackView.view.pop()
                background: Rectangle {
                    radius: width / 2
                    color: ZuvoTheme.onSurface
                    opacity: back.pressed ? 0.12 : (back.hovered ? 0.08 : 0)
                }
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
                id: searchBar
                objectName: "globalSearchField"
                Layout.fillWidth: true
                hint: "搜索所有频道的消息"
                autofocus: true
                clearable: true
                onChanged: text => search.textChanged(text)
                onSubmitted: text => search.submit(text)
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: search.loading
        running: visible
    }
    Label {
        objectName: "globalSearchMessage"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !search.loading && (search.error.length > 0 || !search.searched || hits.count === 0)
        text: search.error.length > 0 ? search.error
              : search.searched ? "没有找到相关消息" : "输入关键词搜索所有频道和私信"
        color: search.error.length > 0 ? ZuvoTheme.error : ZuvoTheme.onSurfaceVariant
        font.pixelSize: 14 * ZuvoTheme.fontScale
    }

    ListView {
        id: hits
        objectName: "globalSearchHits"
        anchors.fill: parent
        visible: !search.loading && search.error.length === 0 && search.searched
        clip: true
        model: search.results
        ScrollBar.vertical: ZuvoScrollBar {}

        // The components and delegates of this file are made in its context,
        // so this file's ids resolve in them; qmllint 6.4 flags each such
        // read, hence "qmllint disable unqualified" on those lines.
        delegate: ItemDelegate {
            id: hit

            required property int index
            required property string channelId
            required property string authorId
            required property string authorName
            required property string authorUsername
            required property string avatarId
            required property string spaceName
            required property string channelLabel
            required property string date
            required property string preview
            required property bool openable

            width: ListView.view.width
            hoverEnabled: openable
            background: Rectangle {
                color: ZuvoTheme.onSurface
                opacity: hit.pressed ? 0.1 : (hit.hovered ? 0.05 : 0)
            }
            onClicked: {
                if (search.openHit(index)) // qmllint disable unqualified
                    page.StackView.view.push(chatPage, {
                        session: page.session,
                        channel: page.session.derived.channelById(hit.channelId)
                    })
            }

            contentItem: RowLayout {
                spacing: 12

                UserAvatar {
                    Layout.alignment: Qt.AlignTop
                    session: page.session // qmllint disable unqualified
                    userId: hit.authorId
                    username: hit.authorUsername
                    avatarId: hit.avatarId
                    radius: 16
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Label {
                            Layout.maximumWidth: implicitWidth
                            Layout.fillWidth: true
                            text: hit.authorName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.bold: true
                            color: ZuvoTheme.onSurface
                            font.pixelSize: 14 * ZuvoTheme.fontScale
                        }
                        Label {
                            visible: hit.spaceName.length > 0
                            text: hit.spaceName
                            textFormat: Text.PlainText
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 11 * ZuvoTheme.fontScale
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: hit.channelLabel.length > 0
                            text: hit.channelLabel
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 11 * ZuvoTheme.fontScale
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: hit.date.length > 0
                            text: hit.date
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 11 * ZuvoTheme.fontScale
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: hit.preview
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                    }
                }
            }
        }
    }

    // Pushed with its session and channel.
    Component {
        id: chatPage
        ChatPage {}
    }
}
