import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// A titled group of settings rows on one rounded card.
ColumnLayout {
    id: group

    property string title: ""
    default property alias rows: card.data

    spacing: 6

    Label {
        textFormat: Text.PlainText
        Layout.leftMargin: 4
        text: group.title
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 13 * ZuvoTheme.fontScale
        font.weight: 600
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 14
        color: ZuvoTheme.surfaceContainer
        clip: true

        Column {
            id: card
            width: parent.width
        }
    }
}
