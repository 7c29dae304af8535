import QtQuick
import QtQuick.Controls

// The application window. A placeholder view until the root view is built.
ApplicationWindow {
    id: window
    objectName: "rootWindow"
    title: "ZUVONelu"
    width: 1100
    height: 720
    minimumWidth: 940
    minimumHeight: 600
    visible: true

    Column {
        objectName: "placeholderView"
        anchors.centerIn: parent
        spacing: 12

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ZUVONelu"
            font.pixelSize: 32
            font.bold: true
        }
        Label {
            objectName: "placeholderText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "正在准备…"
            font.pixelSize: 16
        }
    }
}
