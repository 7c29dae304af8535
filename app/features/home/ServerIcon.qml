import QtQuick
import QtQuick.Controls
import Zuvo

// One joined space on the rail: the selection bar (tall when selected, short
// with unread messages), the icon or the name's first character, and the
// unread badge.
AbstractButton {
    id: icon

    required property string serverId
    required property string name
    required property string initial
    required property string iconUrl
    required property int unread
    required property string unreadText
    required property bool selected
    signal tapped()

    objectName: "serverIcon_" + serverId
    width: 68
    height: 54
    hoverEnabled: true
    onClicked: tapped()

    background: Item {}
    contentItem: Item {
        Rectangle {
            width: 3
            height: icon.selected ? 32 : 6
            y: 22 - height / 2
            radius: 1.5
            color: icon.selected ? ZuvoTheme.onSurface
                   : icon.unread > 0 ? Qt.alpha(ZuvoTheme.onSurface, 0.55) : "transparent"
            Behavior on height { NumberAnimation { duration: 150 } }
        }
        Rectangle {
            id: box
            x: 9
            width: 44
            height: 44
            radius: icon.selected ? 13 : 22
            color: icon.selected ? ZuvoTheme.primary : ZuvoTheme.surfaceContainerHigh
            clip: true
            Behavior on radius { NumberAnimation { duration: 150 } }

            CachedImage {
                anchors.fill: parent
                visible: icon.iconUrl.length > 0
                url: icon.iconUrl
                sourceSize.width: 128
                sourceSize.height: 128
                fillMode: Image.PreserveAspectCrop
            }
            Label {
                anchors.centerIn: parent
                visible: icon.iconUrl.length === 0
                text: icon.initial
                textFormat: Text.PlainText
                font.pixelSize: 17 * ZuvoTheme.fontScale
                font.bold: true
                color: icon.selected ? "black" : ZuvoTheme.onSurfaceVariant
            }
        }
        Rectangle {
            objectName: "serverUnread_" + icon.serverId
            visible: icon.unread > 0
            anchors.right: box.right
            anchors.top: box.top
            anchors.rightMargin: -4
            anchors.topMargin: -2
            width: Math.max(16, badge.implicitWidth + 6)
            height: 16
            radius: 8
            color: ZuvoTheme.error

            Label {
                id: badge
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: icon.unreadText
                font.pixelSize: 9 * ZuvoTheme.fontScale
                font.bold: true
                color: "white"
            }
        }
    }

    RailToolTip {
        target: icon
        text: icon.name
        shown: icon.hovered
    }
}
