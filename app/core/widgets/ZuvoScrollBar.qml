import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The vertical scroll bar: its thumb stays visible whenever there is
// something to scroll.
ScrollBar {
    id: bar
    policy: ScrollBar.AlwaysOn
    visible: size < 1.0
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 48
        radius: width / 2
        color: ZuvoTheme.scrollbarThumb
    }
}
