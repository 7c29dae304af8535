import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "私信": the direct messages and groups, favourites first. A tapped row
// goes to `opened`.
Item {
    id: dms
    objectName: "desktopDmList"

    required property AppState session

    signal opened(string channelId)

    DesktopDmListModel {
        id: dmModel
        objectName: "desktopDmListModel"
        session: dms.session
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            Layout.leftMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 8
            text: "私信"
            color: ZuvoTheme.onSurface
            font.pixelSize: 16 * ZuvoTheme.fontScale
            font.bold: true
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dmModel
            ScrollBar.vertical: ZuvoScrollBar {}

            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            delegate: Rectangle {
                id: dm

                required property string channelId
                required property string name
                required property string avatarKey
                required property string avatarId
                required property int unread
                required property string preview
                required property string time
                required property bool muted
                required property bool favorite
                required property bool selected

                objectName: "dm_" + channelId
                x: 8
                width: ListView.view.width - 16
                height: 64
                radius: 10
                color: selected ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.085)
                                : hover.hovered ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.045)
                                                : "transparent"
                Behavior on color { ColorAnimation { duration: 120 } }

                UserAvatar {
                    id: avatar
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    session: dms.session // qmllint disable unqualified
                    userId: dm.avatarKey
                    username: dm.name
                    avatarId: dm.avatarId
                    radius: 22
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: side.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    Label {
                        width: parent.width
                        text: dm.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: dm.muted ? ZuvoTheme.onSurfaceVariant : ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.weight: dm.unread > 0 ? Font.Bold : Font.Medium
                    }
                    Label {
                        width: parent.width
                        text: dm.preview
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 12.5 * ZuvoTheme.fontScale
                    }
                }
                Column {
                    id: side
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    Label {
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        text: dm.time
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                    }
                    Item {
                        anchors.right: parent.right
                        implicitWidth: Math.max(15, pill.visible ? pill.implicitWidth : 14)
                        implicitHeight: 18

                        UnreadPill {
                            id: pill
                            anchors.right: parent.right
                            visible: dm.unread > 0 && !dm.muted
                            count: dm.unread
                        }
                        ZuvoIcon {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !pill.visible && (dm.muted || dm.favorite)
                            width: dm.muted ? 13 : 14
                            height: width
                            name: dm.muted ? "volume_off" : "star"
                            color: dm.muted ? ZuvoTheme.onSurfaceVariant : ZuvoTheme.primary
                        }
                    }
                }
                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: dms.opened(dm.channelId) // qmllint disable unqualified
                }
            }
        }
    }
}
