import QtQuick
import QtQuick.Controls
import Zuvo

// One channel: "#" or a speaker, the name (bold with unread messages), the
// last message's preview, and an unread pill or a muted mark.
ItemDelegate {
    background: Rectangle {
        color: parent.down || parent.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
    }
    id: tile

    required property string channelId
    required property string name
    required property bool isVoice
    required property int unread
    required property string unreadText
    required property string preview
    required property bool muted
    signal tapped()
    signal pressedLong(point globalPoint)

    objectName: "channel_" + channelId
    height: preview.length > 0 ? 52 : 40
    leftPadding: 14
    rightPadding: 12
    onClicked: tapped()
    onPressAndHold: tile.pressedLong(tile.mapToGlobal(pressX, pressY))

    // A right click opens the same menu as a long press, and only that: the
    // area takes the press, so the tile does not also open the chat.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => tile.pressedLong(tile.mapToGlobal(mouse.x, mouse.y))
    }

    contentItem: Item {
        Label {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            text: tile.isVoice ? "🔊" : "#"
            font.pixelSize: 16 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        Column {
            anchors.left: glyph.right
            anchors.leftMargin: 8
            anchors.right: trailing.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Label {
                width: parent.width
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15 * ZuvoTheme.fontScale
                font.bold: tile.unread > 0
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "preview_" + tile.channelId
                width: parent.width
                visible: tile.preview.length > 0
                text: tile.preview
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(pill.visible ? pill.width : 0, mutedMark.visible ? mutedMark.width : 0)
            height: 20

            Rectangle {
                id: pill
                objectName: "unread_" + tile.channelId
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.unread > 0
                width: Math.max(20, pillText.implicitWidth + 10)
                height: 20
                radius: 10
                color: ZuvoTheme.error
                Label {
                    id: pillText
                    anchors.centerIn: parent
                    text: tile.unreadText
                    font.pixelSize: 11 * ZuvoTheme.fontScale
                    font.bold: true
                    color: "white"
                }
            }
            Label {
                id: mutedMark
                objectName: "muted_" + tile.channelId
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.muted && tile.unread === 0
                text: "🔇"
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
