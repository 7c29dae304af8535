import QtQuick
import QtQuick.Controls
import Zuvo

// One channel: "#" or a speaker, the name (bold with unread messages), the
// last message's preview or who is in the voice room, and an unread pill, a
// muted mark or the room's head count.
ItemDelegate {
    background: Rectangle {
        color: tile.down || tile.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
    }
    id: tile

    required property string channelId
    required property string name
    required property bool isVoice
    required property int unread
    required property string unreadText
    required property string preview
    required property bool muted
    // Voice: the head count, the line under the name, the own call is here.
    property int voiceCount: 0
    property string voiceLine
    property bool inVoice: false
    readonly property string secondLine: isVoice ? voiceLine : preview
    signal tapped()
    signal pressedLong(point globalPoint)

    objectName: "channel_" + channelId
    height: secondLine.length > 0 ? 52 : 40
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
        ZuvoIcon {
            id: glyph
            objectName: "glyph_" + tile.channelId
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: tile.isVoice ? "volume_up" : "tag"
            color: tile.inVoice ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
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
            Row {
                width: parent.width
                visible: tile.secondLine.length > 0
                spacing: 3
                ZuvoIcon {
                    id: micMark
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.isVoice
                    width: 13
                    height: 13
                    name: "mic"
                    color: ZuvoTheme.primary
                }
                Label {
                    objectName: "preview_" + tile.channelId
                    width: parent.width - (micMark.visible ? micMark.width + parent.spacing : 0)
                    text: tile.secondLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: tile.isVoice ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
                }
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(pill.visible ? pill.width : 0, mutedMark.visible ? mutedMark.width : 0,
                            headChip.visible ? headChip.width : 0)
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
                    textFormat: Text.PlainText
                    id: pillText
                    anchors.centerIn: parent
                    text: tile.unreadText
                    font.pixelSize: 11 * ZuvoTheme.fontScale
                    font.bold: true
                    color: "white"
                }
            }
            ZuvoIcon {
                id: mutedMark
                objectName: "muted_" + tile.channelId
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.muted && tile.unread === 0
                width: 16
                height: 16
                name: "volume_off"
                color: ZuvoTheme.onSurfaceVariant
            }
            Rectangle {
                id: headChip
                objectName: "heads_" + tile.channelId
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.isVoice && tile.voiceCount > 0 && tile.unread === 0 && !tile.muted
                width: headText.implicitWidth + 12
                height: 20
                radius: 10
                color: Qt.alpha(ZuvoTheme.primary, 0.16)
                Label {
                    textFormat: Text.PlainText
                    id: headText
                    anchors.centerIn: parent
                    text: tile.voiceCount + "人"
                    font.pixelSize: 11 * ZuvoTheme.fontScale
                    font.bold: true
                    color: ZuvoTheme.primary
                }
            }
        }
    }
}
