import QtQuick
import QtQuick.Controls
import Zuvo

// The unread count of a channel or DM row: below 100 the count, else "99+".
Rectangle {
    id: pill

    property int count: 0

    implicitHeight: 18
    implicitWidth: Math.max(18, label.implicitWidth + 10)
    radius: 9
    color: ZuvoTheme.error

    Label {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: pill.count >= 100 ? "99+" : String(pill.count)
        color: "white"
        font.pixelSize: 10.5 * ZuvoTheme.fontScale
        font.bold: true
    }
}
