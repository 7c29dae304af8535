import QtQuick
import QtQuick.Controls
import Zuvo

// One 64 px channel row: its icon, name and preview (or the voice room's
// state), the last message's time and the unread pill or muted mark. The
// description shows as a tooltip after 500 ms.
Rectangle {
    id: tile

    property string name
    property bool isVoice: false
    property string description
    property int unread: 0
    property string preview
    property string time
    property bool muted: false
    property bool selected: false
    // Voice: who is in the room, and whether the own call is here.
    property int voiceCount: 0
    property bool inVoice: false
    readonly property bool showBadge: unread > 0 && !muted
    readonly property bool hovered: hover.hovered

    signal tapped()

    implicitHeight: 64
    radius: 10
    // Shades of the text colour read as hover and selection in both themes.
    color: selected ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.085)
                    : hovered ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.045) : "transparent"
    Behavior on color { ColorAnimation { duration: 120 } }

    Rectangle {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 12
        color: tile.selected ? Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g, ZuvoTheme.primary.b, 0.18) : ZuvoTheme.surfaceContainerHighest

        ZuvoIcon {
            anchors.centerIn: parent
            width: 20
            height: 20
            name: tile.isVoice ? "volume_up" : "tag"
            color: tile.selected ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
        }
    }

    Column {
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: side.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Label {
            objectName: "channelName"
            width: parent.width
            text: tile.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: tile.muted ? ZuvoTheme.onSurfaceVariant : ZuvoTheme.onSurface
            font.pixelSize: 14 * ZuvoTheme.fontScale
            font.weight: tile.showBadge ? Font.Bold : Font.Medium
        }
        Label {
            objectName: "channelPreview"
            width: parent.width
            text: tile.preview
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: tile.isVoice && tile.voiceCount > 0 ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12.5 * ZuvoTheme.fontScale
        }
    }

    Column {
        id: side
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Label {
            textFormat: Text.PlainText
            anchors.right: parent.right
            text: tile.time
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 11 * ZuvoTheme.fontScale
        }
        Item {
            anchors.right: parent.right
            implicitWidth: tile.showBadge ? pill.implicitWidth : 15
            implicitHeight: 18

            UnreadPill {
                id: pill
                objectName: "channelUnread"
                anchors.right: parent.right
                visible: tile.showBadge
                count: tile.unread
            }
            ZuvoIcon {
                objectName: "channelInVoice"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !tile.showBadge && tile.inVoice
                width: 15
                height: 15
                name: "volume_up"
                color: ZuvoTheme.primary
            }
            ZuvoIcon {
                objectName: "channelMuted"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !tile.showBadge && !tile.inVoice && tile.muted
                width: 13
                height: 13
                name: "volume_off"
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: tile.tapped()
    }
    ToolTip {
        id: tip
        visible: tile.hovered && tile.description.length > 0
        delay: 500
        x: 56
        y: tile.height - 4
        width: Math.min(260, implicitWidth)
        contentItem: Column {
            spacing: 4
            Label {
                width: Math.min(implicitWidth, 236)
                text: (tile.isVoice ? "" : "#") + tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZuvoTheme.onInverseSurface
                font.pixelSize: 13 * ZuvoTheme.fontScale
                font.bold: true
            }
            Label {
                width: Math.min(implicitWidth, 236)
                text: tile.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZuvoTheme.onInverseSurface
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }
        }
        background: Rectangle {
            radius: 8
            color: ZuvoTheme.inverseSurface
        }
    }
}
