import QtQuick
import QtQuick.Controls
import Zuvo

// A category's title above its channels; a tap opens or closes it.
Item {
    id: header

    property string title
    property bool open: true

    signal tapped()

    implicitHeight: 34

    Label {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: chevron.left
        anchors.rightMargin: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: hover.hovered ? ZuvoTheme.onSurface : ZuvoTheme.onSurfaceVariant
        font.pixelSize: 12 * ZuvoTheme.fontScale
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
    }
    ZuvoIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        width: 16
        height: 16
        name: "keyboard_arrow_down"
        color: ZuvoTheme.onSurfaceVariant
        rotation: header.open ? 0 : -90
        Behavior on rotation { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: header.tapped()
    }
}
