import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// One joined space on the rail: its icon or first letter, a bar on the
// left edge for selection, hover and unread, and its unread badge.
Item {
    id: icon

    required property AppState session
    required property string serverId
    required property string name
    required property string iconId
    required property string initial
    required property int unread
    property bool selected: false
    readonly property bool highlighted: selected || hover.hovered

    signal tapped()

    objectName: "railServer_" + serverId
    width: 72
    height: 56

    Rectangle {
        objectName: "railServerBar"
        x: -2
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        radius: 3
        height: icon.selected ? 40 : hover.hovered ? 20 : icon.unread > 0 ? 8 : 0
        color: icon.highlighted ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
        Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        id: tile
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: icon.highlighted ? 15 : 24
        color: icon.iconId.length > 0 ? "transparent"
               : icon.highlighted ? ZuvoTheme.primary : ZuvoTheme.surfaceContainer
        Behavior on radius { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

        Label {
            anchors.centerIn: parent
            visible: icon.iconId.length === 0
            objectName: "railServerInitial"
            text: icon.initial
            textFormat: Text.PlainText
            color: icon.highlighted ? ZuvoTheme.onPrimary : ZuvoTheme.onSurfaceVariant
            font.pixelSize: 16 * ZuvoTheme.fontScale
            font.bold: true
        }
        CachedImage {
            anchors.fill: parent
            visible: icon.iconId.length > 0
            url: visible ? icon.session.instanceConfig.fileUrl("icons", icon.iconId) : ""
            sourceSize.width: 128
            sourceSize.height: 128
            fillMode: Image.PreserveAspectCrop
            layer.enabled: visible
            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            layer.effect: OpacityMask {
                maskSource: shape // qmllint disable unqualified
            }
        }
        // The shape the icon is cut to.
        Rectangle {
            id: shape
            anchors.fill: parent
            radius: tile.radius
            visible: false
        }
    }
    RailBadge {
        anchors.right: tile.right
        anchors.bottom: tile.bottom
        anchors.rightMargin: -5
        anchors.bottomMargin: -5
        count: icon.unread
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: icon.tapped()
    }
    RailToolTip {
        target: icon
        text: icon.name
        shown: hover.hovered
    }
}
