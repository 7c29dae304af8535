import QtQuick
import QtQuick.Controls
import Zuvo

// The signed-in user at the foot of the rail: the avatar in a ring that
// lights up while selected or hovered, with the presence dot.
Item {
    id: button
    objectName: "railAvatar"

    required property AppState session
    property bool selected: false
    readonly property var user: session.auth.state.user
    readonly property bool highlighted: selected || hover.hovered

    signal tapped()

    visible: user !== undefined && user !== null
    implicitWidth: 72
    implicitHeight: 56

    Rectangle {
        anchors.centerIn: parent
        width: 46
        height: 46
        radius: 23
        color: "transparent"
        border.width: 2
        border.color: button.highlighted ? ZuvoTheme.primary : "transparent"
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }
    UserAvatar {
        id: avatar
        anchors.centerIn: parent
        session: button.session
        userId: button.user ? button.user.id : ""
        username: button.user ? button.user.username : ""
        avatarId: button.user ? button.user.avatarId : ""
        radius: 19
    }
    Rectangle {
        objectName: "railPresence"
        visible: AvatarLook.present(button.user)
        x: avatar.x + avatar.width - width + 3
        y: avatar.y + avatar.height - height + 3
        width: 14 + 5
        height: width
        radius: width / 2
        color: AvatarLook.presenceColor(button.user, ZuvoTheme.outline)
        border.width: 2.5
        border.color: ZuvoTheme.surfaceContainerLowest
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: button.tapped()
    }
    RailToolTip {
        target: button
        text: "我的"
        shown: hover.hovered
    }
}
