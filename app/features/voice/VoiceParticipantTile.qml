import QtQuick
import QtQuick.Controls
import Zuvo.Base

// One participant of the voice page's grid: the avatar in a ring that turns
// green while the participant speaks, a hand badge while the hand is up, and
// the mute marks before the name.
Item {
    id: tile

    required property var session
    required property string identity
    required property string displayName
    required property string avatarId
    required property bool speaking
    required property bool muted
    required property bool locallyMuted
    required property bool handRaised

    // A long press, at the point where it began (global coordinates).
    signal longPressed(point globalPoint)

    MouseArea {
        objectName: "tileArea_" + tile.identity
        anchors.fill: parent
        property point pressedAt
        onPressed: mouse => pressedAt = mapToGlobal(mouse.x, mouse.y)
        onPressAndHold: tile.longPressed(pressedAt)
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 6

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60 + 2 * (3 + 2.5)
            height: width

            Rectangle {
                objectName: "speakingRing"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2.5
                border.color: tile.speaking ? "#34C759" : "transparent"
                Behavior on border.color { ColorAnimation { duration: 150 } }
            }

            UserAvatar {
                anchors.centerIn: parent
                session: tile.session
                userId: tile.identity
                username: tile.displayName
                avatarId: tile.avatarId
                radius: 30
            }

            Rectangle {
                objectName: "handBadge"
                visible: tile.handRaised
                anchors.right: parent.right
                anchors.top: parent.top
                width: 20
                height: 20
                radius: 10
                color: ZuvoTheme.primary

                ZuvoIcon {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: "pan_tool"
                    color: ZuvoTheme.onPrimary
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            ZuvoIcon {
                objectName: "mutedMark"
                visible: tile.muted
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "mic_off"
                color: ZuvoTheme.error
            }
            ZuvoIcon {
                objectName: "locallyMutedMark"
                visible: tile.locallyMuted
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "volume_off"
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                width: Math.min(implicitWidth, tile.width - 30)
                text: tile.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ZuvoTheme.onSurface
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }
        }
    }
}
