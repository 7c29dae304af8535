import QtQuick
import QtQuick.Controls
import Zuvo

// A category's header: a tap opens or closes it; for managers a "+" creates
// a channel in it and a long press opens its actions.
ItemDelegate {
    background: Rectangle {
        color: header.down || header.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
    }
    id: header

    required property string categoryId
    required property string title
    required property bool open
    required property bool manageable
    signal toggled()
    signal addRequested()
    signal manageRequested()

    objectName: "category_" + categoryId
    height: 34
    leftPadding: 12
    rightPadding: 8
    onClicked: toggled()
    onPressAndHold: {
        if (manageable)
            manageRequested()
    }

    contentItem: Item {
        Label {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            text: "⌄"
            rotation: header.open ? 0 : -90
            color: ZuvoTheme.onSurfaceVariant
            Behavior on rotation { NumberAnimation { duration: 180 } }
        }
        Label {
            anchors.left: chevron.right
            anchors.leftMargin: 6
            anchors.right: add.left
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurfaceVariant
        }
        ToolButton {
            id: add
            objectName: "addChannel_" + header.categoryId
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: header.manageable
            width: visible ? 28 : 0
            height: 28
            text: "+"
            onClicked: header.addRequested()
        }
    }
}
