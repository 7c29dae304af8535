import QtQuick
import QtQuick.Controls
import Zuvo

// The rail's tooltips open to the right of their button. Hover is not
// cleared when a button is hidden, so a hidden button's tip closes too.
ToolTip {
    id: tip

    required property Item target
    property bool shown: false

    visible: shown && target.visible && text.length > 0
    delay: 300
    // A hidden button's tip goes at once; a fading one would linger over
    // whatever took the button's place.
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: tip.target.visible ? 150 : 0
        }
    }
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
