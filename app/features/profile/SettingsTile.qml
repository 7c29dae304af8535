import QtQuick
import QtQuick.Controls
import Zuvo

// One settings row: icon, title, optional subtitle, and a chevron when it
// can be tapped.
AbstractButton {
    id: tile

    property string iconName: ""
    property color iconColor: ZuvoTheme.onSurfaceVariant
    property string title: ""
    property string subtitle: ""
    property color titleColor: ZuvoTheme.onSurface
    property bool tappable: true
    // Rows that act at once (sign-out) have no chevron.
    property bool showChevron: tappable

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(52, content.implicitHeight + 20)
    hoverEnabled: tappable
    onClicked: {
        if (tappable)
            activated()
    }
    // A tap on a row that can be tapped.
    signal activated()

    background: Rectangle {
        color: ZuvoTheme.onSurface
        opacity: tile.tappable ? (tile.pressed ? 0.1 : (tile.hovered ? 0.05 : 0)) : 0
    }

    contentItem: Item {
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            Item {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter

                ZuvoIcon {
                    anchors.fill: parent
                    visible: tile.iconName.length > 0
                    name: tile.iconName
                    color: tile.iconColor
                }
                // Rows without an icon name show a dot in the icon colour.
                Rectangle {
                    anchors.centerIn: parent
                    visible: tile.iconName.length === 0
                    width: 12
                    height: 12
                    radius: 6
                    color: tile.iconColor
                }
            }
            Column {
                width: content.width - 36
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Label {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: tile.title
                    elide: Text.ElideRight
                    color: tile.titleColor
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                }
                Label {
                    width: parent.width
                    visible: tile.subtitle.length > 0
                    text: tile.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                }
            }
        }
        ZuvoIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: tile.showChevron ? 20 : 0
            height: 20
            visible: tile.showChevron
            name: "chevron_right"
            color: ZuvoTheme.onSurfaceVariant
        }
    }
}
