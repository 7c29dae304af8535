import QtQuick
import QtQuick.Controls
import Zuvo

// A section header of a member list ("在线 — 3"), indented like the rows.
Label {
    required property string title

    leftPadding: 16
    topPadding: 12
    bottomPadding: 4
    text: title
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: 12 * ZuvoTheme.fontScale
    font.weight: Font.Medium
    color: ZuvoTheme.onSurfaceVariant
}
