import QtQuick
import Zuvo

// One caption button, 46 × 36: transparent until hovered; the close button
// then turns red with a white cross, the others take a light wash.
Item {
    id: button

    property string iconName: ""
    property real iconSize: 16
    property bool isClose: false
    readonly property bool hovered: hover.hovered
    signal tapped()

    width: 46
    height: 36

    Rectangle {
        objectName: "captionBackground"
        anchors.fill: parent
        color: !button.hovered ? "transparent"
             : button.isClose ? "#E81123"
             : Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.08)
    }
    ZuvoIcon {
        objectName: "captionIcon"
        anchors.centerIn: parent
        width: button.iconSize
        height: button.iconSize
        name: button.iconName
        color: button.hovered && button.isClose ? "#FFFFFF" : ZuvoTheme.onSurfaceVariant
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.ArrowCursor
    }
    TapHandler {
        onTapped: button.tapped()
    }
}
