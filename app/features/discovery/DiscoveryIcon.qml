import QtQuick
import Zuvo

// A square card picture with rounded corners; the forum icon when there is
// none or it fails to load.
Rectangle {
    id: icon

    property string url: ""
    property real size: 34

    width: size
    height: size
    radius: 8
    color: ZuvoTheme.surfaceContainerHighest
    clip: true

    CachedImage {
        id: picture
        anchors.fill: parent
        url: icon.url
        visible: icon.url.length > 0 && status === Image.Ready
        sourceSize.width: icon.size * 2
        sourceSize.height: icon.size * 2
        fillMode: Image.PreserveAspectCrop
    }
    ZuvoIcon {
        anchors.centerIn: parent
        width: icon.size * 0.55
        height: width
        visible: !picture.visible
        name: "forum"
        color: ZuvoTheme.onSurfaceVariant
    }
}
