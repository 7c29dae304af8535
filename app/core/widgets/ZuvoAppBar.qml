import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The bar at the top of a pushed page: a back button when there is a page to
// go back to, then the title. Flat: no elevation, no tint.
Rectangle {
    id: bar

    property string title: ""
    property bool canGoBack: false
    signal backRequested()

    implicitHeight: 56
    color: ZuvoTheme.surface

    AbstractButton {
        id: back
        objectName: "appBarBack"
        visible: bar.canGoBack
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        hoverEnabled: true
        onClicked: bar.backRequested()

        background: Rectangle {
            radius: width / 2
            color: ZuvoTheme.onSurface
            opacity: back.pressed ? 0.12 : (back.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            ZuvoIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "arrow_back"
                color: ZuvoTheme.onSurface
            }
        }
    }

    Label {
        objectName: "appBarTitle"
        anchors.left: bar.canGoBack ? back.right : parent.left
        anchors.leftMargin: bar.canGoBack ? 8 : 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 17 * ZuvoTheme.fontScale
        font.weight: 700
        color: ZuvoTheme.onSurface
    }
}
