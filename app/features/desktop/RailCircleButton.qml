import QtQuick
import QtQuick.Controls
import Zuvo

// A round rail button that turns into a rounded square in the accent
// colour while selected or hovered.
Item {
    id: button

    property string label
    property string iconName
    property bool selected: false
    property int badge: 0
    readonly property bool highlighted: selected || hover.hovered

    signal tapped()

    implicitWidth: 72
    implicitHeight: 56

    Rectangle {
        id: tile
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: button.highlighted ? 15 : 24
        color: button.highlighted ? ZuvoTheme.primary : ZuvoTheme.surfaceContainer
        Behavior on radius { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

        ZuvoIcon {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: button.iconName
            color: button.highlighted ? ZuvoTheme.onPrimary : ZuvoTheme.onSurfaceVariant
        }
    }
    RailBadge {
        anchors.right: tile.right
        anchors.bottom: tile.bottom
        anchors.rightMargin: -5
        anchors.bottomMargin: -5
        count: button.badge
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
        text: button.label
        shown: hover.hovered
    }
}
