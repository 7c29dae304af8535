import QtQuick
import QtQuick.Controls
import Zuvo

// A rail entry with an icon: the selection bar at the left edge, then a
// 44 px box, round normally and a primary rounded square when selected.
AbstractButton {
    id: entry

    required property string label
    // A ZuvoIcon name.
    required property string iconName
    required property bool selected
    signal tapped()

    width: 68
    height: 54
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected
    hoverEnabled: true
    onClicked: tapped()

    background: Item {}
    contentItem: Item {
        Rectangle {
            width: 3
            height: 32
            y: 6
            radius: 1.5
            color: ZuvoTheme.onSurface
            visible: entry.selected
        }
        Rectangle {
            x: 9
            y: 0
            width: 44
            height: 44
            radius: entry.selected ? 13 : 22
            color: entry.selected ? ZuvoTheme.primary : ZuvoTheme.surfaceContainerHigh
            Behavior on radius { NumberAnimation { duration: 150 } }

            ZuvoIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: entry.iconName
                color: entry.selected ? "black" : ZuvoTheme.onSurfaceVariant
            }
        }
    }

    RailToolTip {
        target: entry
        text: entry.label
        shown: entry.hovered
    }
}
