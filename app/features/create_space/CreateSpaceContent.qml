import QtQuick
import QtQuick.Controls
import Zuvo

// The choices of creating or joining a space, shared by the page and the
// dialog: free creation, the templates and joining.
Column {
    id: content

    required property var templates

    signal freeRequested()
    signal templateRequested(int index)
    signal joinRequested()

    spacing: 16

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        Repeater {
            model: ["💬", "🎵", "🎮"]
            delegate: Rectangle {
                id: tile
                required property string modelData
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 44 + index * 10
                height: width
                radius: 14
                color: Qt.alpha(ZuvoTheme.primary, 0.25 + index * 0.35)
                Label {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: tile.modelData
                    font.pixelSize: 20 + tile.index * 4
                }
            }
        }
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "你的空间 你说了算"
        font.bold: true
        font.pixelSize: 20 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurface
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "无论是游戏开黑、兴趣交流，还是小圈子聚会，你都可以从这里搭建属于自己的空间"
        font.pixelSize: 13 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }
    ZuvoFilledButton {
        objectName: "createFree"
        width: parent.width
        iconName: "add"
        text: "自由创建"
        onClicked: content.freeRequested()
    }
    Label {
        text: "模板创建"
        font.bold: true
        font.pixelSize: 15 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurface
    }
    Repeater {
        model: content.templates
        // A card reaches nothing of the page; its tap comes back here.
        onItemAdded: (index, item) => item.clicked.connect(() => content.templateRequested(item.index))
        delegate: ItemDelegate {
            id: card
            required property var modelData
            required property int index
            objectName: "templateCard_" + index
            width: parent.width
            height: 68
            padding: 12
            background: Rectangle {
                radius: 12
                color: card.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08) : ZuvoTheme.surfaceContainer
            }
            contentItem: Item {
                Rectangle {
                    id: emojiTile
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 12
                    color: ZuvoTheme.surfaceContainerHighest
                    Label {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: card.modelData.emoji
                        font.pixelSize: 22
                    }
                }
                Column {
                    anchors.left: emojiTile.right
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        textFormat: Text.PlainText
                        text: card.modelData.title
                        font.bold: true
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: card.modelData.subtitle
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                ZuvoIcon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: "chevron_right"
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }
    ZuvoTextButton {
        objectName: "joinSpaceButton"
        anchors.horizontalCenter: parent.horizontalCenter
        iconName: "link"
        text: "使用空间ID或邀请码加入空间"
        onClicked: content.joinRequested()
    }
}
