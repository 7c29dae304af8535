import QtQuick
import Qt5Compat.GraphicalEffects
import Zuvo

// A cover picture, cover-fitted and cut to the rounded corners; a
// horizontal gradient with the forum icon when there is none or it fails
// to load.
Rectangle {
    id: cover

    property string url: ""

    clip: true
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Qt.darker(ZuvoTheme.primary, 1.4) }
        GradientStop { position: 1; color: ZuvoTheme.tertiary }
    }

    CachedImage {
        id: picture
        anchors.fill: parent
        url: cover.url
        visible: cover.url.length > 0 && status === Image.Ready
        sourceSize.width: 640
        fillMode: Image.PreserveAspectCrop
        layer.enabled: visible && cover.radius > 0
        // The effect is made in this file's context, so the mask's id resolves
        // in it; qmllint 6.4 flags the read, hence "qmllint disable
        // unqualified" on that line.
        layer.effect: OpacityMask {
            maskSource: shape // qmllint disable unqualified
        }
    }
    // The shape the picture is cut to.
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: cover.radius
        visible: false
    }
    ZuvoIcon {
        anchors.centerIn: parent
        width: 36
        height: 36
        visible: !picture.visible
        name: "forum"
        color: Qt.rgba(1, 1, 1, 0.85)
    }
}
