import QtQuick
import QtQuick.Controls
import Zuvo.Base

// Draws the current notice of SnackBar, floating above the content at the
// bottom of the area it fills.
Item {
    id: host

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(host.width - 32, Math.max(280, message.implicitWidth + 32))
        height: Math.max(48, message.implicitHeight + 28)
        radius: 4
        color: ZuvoTheme.inverseSurface
        opacity: SnackBar.showing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        Label {
            id: message
            objectName: "snackBarText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            text: SnackBar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onInverseSurface
        }
    }
}
