import QtQuick
import QtQuick.Controls
import Zuvo

// The rail's tooltips open to the right of their button.
ToolTip {
    id: tip

    required property Item target
    property bool shown: false

    visible: shown && text.length > 0
    delay: 300
    x: target.width - 4
    y: (target.height - height) / 2
    contentItem: Label {
        text: tip.text
        textFormat: Text.PlainText
        color: ZuvoTheme.onInverseSurface
        font.pixelSize: 13 * ZuvoTheme.fontScale
        font.weight: Font.Medium
    }
    background: Rectangle {
        radius: 6
        color: ZuvoTheme.inverseSurface
    }
}
