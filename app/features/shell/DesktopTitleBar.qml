import QtQuick
import Zuvo

// The application's own caption bar in place of the system's: a drag area
// that moves the window (a double click maximises or restores it), then
// minimise, maximise or restore, and close. No title, icon or menu.
Rectangle {
    id: bar
    objectName: "desktopTitleBar"

    implicitHeight: 36
    color: ZuvoTheme.surfaceContainerLowest

    WindowControl {
        id: control
        objectName: "titleBarWindowControl"
        window: bar.Window.window
    }

    Row {
        anchors.fill: parent

        Item {
            objectName: "captionDragArea"
            width: parent.width - minimizeButton.width - maximizeButton.width - closeButton.width
            height: parent.height

            DragHandler {
                target: null
                onActiveChanged: {
                    if (active)
                        control.startMove()
                }
            }
            TapHandler {
                onDoubleTapped: control.toggleMaximized()
            }
        }
        CaptionButton {
            id: minimizeButton
            objectName: "minimizeButton"
            iconName: "remove"
            iconSize: 16
            onTapped: control.minimize()
        }
        CaptionButton {
            id: maximizeButton
            objectName: "maximizeButton"
            iconName: control.maximized ? "filter_none" : "crop_square"
            iconSize: 14
            onTapped: control.toggleMaximized()
        }
        CaptionButton {
            id: closeButton
            objectName: "closeButton"
            iconName: "close"
            iconSize: 16
            isClose: true
            onTapped: control.close()
        }
    }
}
