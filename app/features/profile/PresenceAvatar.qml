import QtQuick
import Zuvo

// An avatar with a presence dot at its bottom right.
Item {
    id: presenceAvatar

    required property var session
    property string userId: ""
    property string username: ""
    property string avatarId: ""
    property color presenceColor: "#3BA55D"
    property real radius: 28

    width: radius * 2 + 4
    height: radius * 2 + 4

    UserAvatar {
        anchors.centerIn: parent
        session: presenceAvatar.session
        userId: presenceAvatar.userId
        username: presenceAvatar.username
        avatarId: presenceAvatar.avatarId
        radius: presenceAvatar.radius
    }
    Rectangle {
        objectName: "presenceDot"
        readonly property real diameter: 0.7 * presenceAvatar.radius
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: diameter + 5
        height: diameter + 5
        radius: width / 2
        color: presenceAvatar.presenceColor
        border.width: 2.5
        border.color: ZuvoTheme.surface
    }
}
