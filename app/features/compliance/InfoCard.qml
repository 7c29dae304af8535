import QtQuick
import QtQuick.Controls
import Zuvo

// A card of an information page: a bold title, then key/value rows (each
// [key, value]) or plain text.
Rectangle {
    id: card

    property string title: ""
    property var rows: []
    property string text: ""

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: ZuvoTheme.surfaceContainerLow

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        Label {
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        Repeater {
            model: card.rows
            delegate: Row {
                id: row
                required property var modelData
                width: parent.width
                spacing: 8

                Label {
                    id: key
                    width: 72 * ZuvoTheme.fontScale
                    text: row.modelData[0]
                    textFormat: Text.PlainText
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    width: parent.width - key.width - parent.spacing
                    text: row.modelData[1]
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
            }
        }
        Label {
            visible: card.text.length > 0
            width: parent.width
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
    }
}
