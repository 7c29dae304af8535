import QtQuick
import QtQuick.Controls
import Zuvo.Base

// Draws the current notice of SnackBar, floating at the bottom of the area
// it fills. Sheets and dialogs live in the window's overlay, so the notice
// does too, above all of them: a notice raised from a sheet is read on top
// of it, not blurred behind it. It takes no input beyond its own bar.
Item {
    id: host

    Popup {
        id: notice
        objectName: "snackBarPopup"
        parent: host
        // Above every other popup of the overlay.
        z: 1000
        x: (host.width - width) / 2
        y: host.height - height - 16
        width: Math.min(host.width - 32, Math.max(280, message.implicitWidth + 32))
        height: Math.max(48, message.implicitHeight + 28)
        padding: 0
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        enter: null
        exit: null
        // Opened and closed by the notice alone, whoever else closes popups.
        readonly property bool wanted: SnackBar.showing || bar.opacity > 0
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()

        background: null
        contentItem: Rectangle {
            id: bar
            objectName: "snackBar"
            radius: 4
            color: ZuvoTheme.inverseSurface
            opacity: SnackBar.showing ? 1 : 0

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
}
