import QtQuick
import Zuvo.State

// The voice page's participant grid: cells at most 110 px wide with 12 px
// across and 18 px down, as many columns as that takes to fill the width.
// Each cell carries the 12 px gap on its right. The tiles reach the session
// through GridView.view, as ids of the page do not reach into a delegate.
GridView {
    required property AppState session

    readonly property real usableWidth: width - 12
    readonly property int columns: Math.max(1, Math.ceil(usableWidth / (110 + 12)))
    readonly property real tileWidth: (usableWidth - 12 * (columns - 1)) / columns
    cellWidth: tileWidth + 12
    cellHeight: tileWidth / 0.78 + 18
}
