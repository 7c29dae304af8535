import QtQuick
import QtQuick.Controls
import Zuvo

// An unread count on the rail: a red pill ringed in the rail's colour.
Rectangle {
    id: badge

    property int count: 0
    property color ringColor: ZuvoTheme.surfaceContainerLowest

    visible: count > 0
    height: 18 + 2 * border.width
    width: Math.max(height, label.implicitWidth + 10 + 2 * border.width)
    radius: height / 2
    color: ZuvoTheme.error
    border.width: 2.5
    border.color: ringColor

    Label {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: badge.count >= 100 ? "99+" : String(badge.count)
        color: "white"
        font.pixelSize: 10 * ZuvoTheme.fontScale
        font.weight: Font.ExtraBold
    }
}
