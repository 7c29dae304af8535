import QtQuick
import Zuvo

// Three dots that rise and fall one after the other, a cycle every 1.2 s.
Row {
    id: dots

    property color color: ZuvoTheme.primary
    // Runs from 0 to 3 over a cycle.
    property real phase

    spacing: 3
    height: 10

    NumberAnimation on phase {
        from: 0
        to: 3
        duration: 1200
        loops: Animation.Infinite
        running: dots.visible
    }

    Repeater {
        model: 3

        Rectangle {
            required property int index
            // The row, which ids of the file do not reach inside the delegate.
            readonly property TypingDots owner: parent as TypingDots
            // Each dot moves during its own third of the cycle.
            readonly property real local: Math.max(0, Math.min(1, owner.phase - index))

            width: 5
            height: 5
            radius: 2.5
            color: owner.color
            y: 4 - 4 * Math.sin(local * Math.PI)
        }
    }
}
