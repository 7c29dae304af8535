import QtQuick
import QtQuick.Controls
import Zuvo

// The side panel's search entry; a click asks for the global search.
Rectangle {
    id: box
    objectName: "panelSearchBox"

    signal activated()

    implicitHeight: 34
    radius: 8
    color: hover.hovered ? ZuvoTheme.surfaceContainerHigh : ZuvoTheme.surfaceContainerHighest
    Behavior on color { ColorAnimation { duration: 120 } }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ZuvoIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            name: "search"
            color: ZuvoTheme.onSurfaceVariant
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "搜索"
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 13 * ZuvoTheme.fontScale
        }
    }
    Label {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: "Ctrl K"
        color: ZuvoTheme.outline
        font.pixelSize: 11 * ZuvoTheme.fontScale
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: box.activated()
    }
}
