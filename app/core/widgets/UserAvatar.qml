import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo.Base

// A person's round avatar: the uploaded picture on white, or the first
// character of the user name on a colour that the user id chooses. The
// picture's address follows the session's instance configuration.
Item {
    id: avatar

    required property var session
    property string userId: ""
    property string username: ""
    property string avatarId: ""
    property real radius: 20

    readonly property bool hasPicture: avatarId.length > 0

    implicitWidth: radius * 2
    implicitHeight: radius * 2
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "avatarCircle"
        anchors.fill: parent
        radius: avatar.radius
        color: avatar.hasPicture ? "white" : AvatarLook.colorFor(avatar.userId)
    }

    Label {
        objectName: "avatarLetter"
        anchors.centerIn: parent
        visible: !avatar.hasPicture
        text: AvatarLook.letterFor(avatar.username)
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Math.max(1, 0.8 * avatar.radius)
    }

    CachedImage {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        visible: avatar.hasPicture
        url: avatar.hasPicture && avatar.session
             ? avatar.session.instanceConfig.fileUrl("avatars", avatar.avatarId) : ""
        sourceSize.width: AvatarLook.decodeSize(avatar.radius)
        sourceSize.height: AvatarLook.decodeSize(avatar.radius)
        fillMode: Image.PreserveAspectCrop
        layer.enabled: true
        layer.effect: OpacityMask {
            // The effect is built in this file's context, so the id is in
            // scope; the lint of Qt 6.4 does not see that.
            maskSource: circle // qmllint disable unqualified
        }
    }

    // The round shape the picture is cut to.
    Rectangle {
        id: circle
        anchors.fill: parent
        radius: avatar.radius
        visible: false
    }
}
