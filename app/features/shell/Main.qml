import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo

// The application window: frameless, with the root view's own caption bar.
// The entry sizes, centres and shows it at once; until the session scope
// exists (the host is being resolved) it shows a progress on the theme's
// background.
ApplicationWindow {
    id: window
    objectName: "rootWindow"
    title: "ZUVONelu"
    flags: Qt.Window | Qt.FramelessWindowHint
    minimumWidth: 940
    minimumHeight: 600
    width: 1100
    height: 720
    visible: false
    color: ZuvoTheme.surface

    Material.theme: ZuvoTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZuvoTheme.primary
    Material.primary: ZuvoTheme.primary
    Material.background: ZuvoTheme.surface
    Material.foreground: ZuvoTheme.onSurface
    // The user's font scale replaces the system's text scale.
    font.pixelSize: 14 * ZuvoTheme.fontScale

    // Set by the entry once the instance is resolved and the session scope
    // built.
    property bool sessionReady: false

    // The root view and every page it leads to load only then, so that they
    // do not delay the first frame.
    onSessionReadyChanged: {
        if (sessionReady)
            rootViewLoader.setSource("RootView.qml", { session: AppState })
    }
    Loader {
        id: rootViewLoader
        objectName: "rootViewLoader"
        anchors.fill: parent
    }
    Loader {
        objectName: "startingView"
        anchors.fill: parent
        active: !window.sessionReady
        sourceComponent: Component {
            Item {
                DesktopTitleBar {
                    id: startingTitleBar
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: 36
                }
                BusyIndicator {
                    objectName: "startingProgress"
                    // Where the root view's progress page will show its own.
                    x: (parent.width - width) / 2
                    y: startingTitleBar.height + (parent.height - startingTitleBar.height - height) / 2
                    running: true
                }
            }
        }
    }
    WindowResizeHandles {
        anchors.fill: parent
        z: 1
    }
}
