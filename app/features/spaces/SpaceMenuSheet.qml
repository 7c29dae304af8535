import QtQuick
import QtQuick.Controls
import Zuvo

// The menu of one space; finished(action key) when an item was tapped.
IosSheet {
    id: sheet

    required property AppState session
    required property string serverId

    SpaceMenuModel {
        id: menu
        objectName: "spaceMenuModel"
        session: sheet.session
        serverId: sheet.serverId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true

        Column {
            id: column
            width: parent.width

            Row {
                x: 20
                height: 44
                spacing: 8
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, column.width - 120)
                    text: menu.spaceName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 16 * ZuvoTheme.fontScale
                    font.bold: true
                    color: ZuvoTheme.onSurface
                }
                Rectangle {
                    objectName: "ownerPill"
                    visible: menu.owner
                    anchors.verticalCenter: parent.verticalCenter
                    width: ownerText.implicitWidth + 12
                    height: 20
                    radius: 10
                    color: Qt.alpha(ZuvoTheme.primary, 0.18)
                    Label {
                        id: ownerText
                        anchors.centerIn: parent
                        text: "所有者"
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                        color: ZuvoTheme.primary
                    }
                }
            }
            ZuvoDivider { width: parent.width }

            Repeater {
                model: menu
                // A row reaches nothing of the sheet; its tap comes back here.
                onItemAdded: (index, item) => item.clicked.connect(() => sheet.done(item.actionKey))
                ItemDelegate {
                    id: row
                    background: Rectangle {
                        color: row.down || row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
                    }
                    required property string actionKey
                    required property string title
                    required property string subtitle
                    required property bool destructive
                    required property string iconName
                    objectName: "menu_" + actionKey
                    width: parent.width
                    leftPadding: 20
                    contentItem: Row {
                        spacing: 14
                        ZuvoIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: row.iconName
                            color: row.destructive ? ZuvoTheme.error : ZuvoTheme.onSurfaceVariant
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                textFormat: Text.PlainText
                                text: row.title
                                font.pixelSize: 15 * ZuvoTheme.fontScale
                                color: row.destructive ? ZuvoTheme.error : ZuvoTheme.onSurface
                            }
                            Label {
                                textFormat: Text.PlainText
                                visible: row.subtitle.length > 0
                                text: row.subtitle
                                font.pixelSize: 12 * ZuvoTheme.fontScale
                                color: ZuvoTheme.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
