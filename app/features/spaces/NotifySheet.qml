import QtQuick
import QtQuick.Controls
import Zuvo

// The notification level of a space (serverId) or of a channel or direct
// message (channelId); a tap stores the level and closes the sheet.
IosSheet {
    id: sheet

    required property AppState session
    property string serverId: ""
    property string channelId: ""

    NotifyLevelModel {
        id: levels
        objectName: "notifyLevelModel"
        session: sheet.session
        serverId: sheet.serverId
        channelId: sheet.channelId
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 8

        Label {
            x: 20
            width: parent.width - 40
            height: 40
            text: levels.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        Repeater {
            model: levels
            // A row reaches nothing of the sheet; its tap comes back here.
            onItemAdded: (index, item) => item.clicked.connect(() => {
                levels.choose(item.index)
                sheet.done(true)
            })
            ItemDelegate {
                id: row
                background: Rectangle {
                    color: row.down || row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
                }
                required property int index
                required property string title
                required property string subtitle
                required property bool current
                objectName: "level_" + index
                width: parent.width
                leftPadding: 20
                rightPadding: 20
                contentItem: Item {
                    implicitHeight: texts.implicitHeight
                    Column {
                        id: texts
                        Label {
                            textFormat: Text.PlainText
                            text: row.title
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: row.subtitle
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    ZuvoIcon {
                        visible: row.current
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "check"
                        color: ZuvoTheme.primary
                    }
                }
            }
        }
    }
}
