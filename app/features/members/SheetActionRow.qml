import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// A row of the moderation sheet: icon, title and an optional subtitle;
// destructive rows draw their icon, and with dangerTitle their title, in the
// error colour.
ItemDelegate {
    id: row

    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    property bool destructive: false
    property bool dangerTitle: false

    implicitHeight: subtitle.length > 0 ? 60 : 50
    leftPadding: 20
    rightPadding: 20

    background: Rectangle {
        color: row.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08)
             : row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.04) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 16

        ZuvoIcon {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            name: row.iconName
            color: row.destructive ? ZuvoTheme.error : ZuvoTheme.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15 * ZuvoTheme.fontScale
                color: row.dangerTitle ? ZuvoTheme.error : ZuvoTheme.onSurface
            }
            Label {
                visible: row.subtitle.length > 0
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
