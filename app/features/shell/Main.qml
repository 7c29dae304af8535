import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo

// The application window: frameless, with the root view's own caption bar.
// The entry sizes, centres and shows it.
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

    RootView {
        id: rootView
        anchors.fill: parent
    }
    WindowResizeHandles {
        anchors.fill: parent
        z: 1
    }
}
