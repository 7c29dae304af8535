import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// One member of a list: avatar with the presence dot, the name as the space
// shows it in the role colour (with a timer after it while timed out), the
// user name under it when it differs. Offline members are drawn at half
// opacity. A long press is offered only when the member may be managed.
ItemDelegate {
    id: tile

    required property var session
    required property string title
    required property string subtitle
    required property string userId
    required property var user
    required property string avatarId
    required property color nameColor
    required property bool offline
    required property bool timedOut
    required property bool manageable

    signal profileRequested(string userId)
    signal manageRequested(string userId)

    objectName: "memberTile_" + userId
    implicitHeight: 52
    opacity: offline ? 0.5 : 1
    padding: 0
    leftPadding: 16
    rightPadding: 12
    onClicked: profileRequested(userId)
    onPressAndHold: {
        if (manageable)
            manageRequested(userId)
    }

    background: Rectangle {
        color: tile.pressed ? ZuvoTheme.surfaceContainerHighest
             : tile.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32

            UserAvatar {
                session: tile.session
                userId: tile.userId
                username: tile.user ? tile.user.username : ""
                avatarId: tile.avatarId
                radius: 16
            }
            Rectangle {
                objectName: "memberPresenceDot"
                visible: AvatarLook.present(tile.user)
                x: 22
                y: 22
                width: 11
                height: 11
                radius: 5.5
                color: AvatarLook.presenceColor(tile.user, ZuvoTheme.outline)
                border.width: 2
                border.color: ZuvoTheme.surface
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    objectName: "memberName"
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: tile.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    font.weight: tile.nameColor.valid ? Font.DemiBold : Font.Normal
                    color: tile.nameColor.valid ? tile.nameColor : ZuvoTheme.onSurface
                }
                ZuvoIcon {
                    objectName: "memberTimedOut"
                    visible: tile.timedOut
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    name: "timer"
                    color: ZuvoTheme.error
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                visible: tile.subtitle.length > 0
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
