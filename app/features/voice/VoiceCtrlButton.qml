import QtQuick
import QtQuick.Controls
import Zuvo.Base

// One round control of the voice page: a 56 px circle with its icon and a
// label below. Destructive ones are red; active ones turn neutral.
Column {
    id: button

    property string iconName: ""
    property string label: ""
    property bool active: false
    property bool destructive: false
    signal tapped()

    spacing: 6

    Rectangle {
        objectName: "ctrlCircle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 56
        height: 56
        radius: 28
        color: button.destructive ? ZuvoTheme.error
             : button.active ? ZuvoTheme.surfaceContainerHighest : ZuvoTheme.primary

        ZuvoIcon {
            anchors.centerIn: parent
            width: 24
            height: 24
            name: button.iconName
            color: button.destructive ? ZuvoTheme.onError
                 : button.active ? ZuvoTheme.onSurface : ZuvoTheme.onPrimary
        }

        MouseArea {
            objectName: button.objectName + "Area"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.tapped()
        }
    }

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: button.label
        textFormat: Text.PlainText
        color: ZuvoTheme.onSurface
        font.pixelSize: 11 * ZuvoTheme.fontScale
    }
}
