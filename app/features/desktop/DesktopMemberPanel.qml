import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The 240 px member panel of the selected channel's space: online members
// first, then the others; a tap opens the member's profile.
Rectangle {
    id: members
    objectName: "desktopMemberPanel"

    required property AppState session
    required property DesktopScaffoldState workspace
    required property string serverId

    color: ZuvoTheme.surfaceContainer

    DesktopMemberListModel {
        id: memberModel
        objectName: "desktopMemberListModel"
        session: members.session
        serverId: members.serverId
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            Layout.leftMargin: 16
            Layout.rightMargin: 14
            spacing: 8

            Label {
                objectName: "memberPanelTitle"
                Layout.fillWidth: true
                text: memberModel.spaceName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZuvoTheme.onSurface
                font.pixelSize: 14 * ZuvoTheme.fontScale
                font.bold: true
            }
            Label {
                text: memberModel.memberCount + " 位成员"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 11 * ZuvoTheme.fontScale
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: ZuvoTheme.divider
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: memberModel
            ScrollBar.vertical: ZuvoScrollBar {}
            footer: Item {
                width: ListView.view.width
                height: memberModel.memberCount === 0 ? 36 : 0

                Label {
                    objectName: "noMembers"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: memberModel.memberCount === 0
                    text: "暂无成员信息"
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                }
            }

            delegate: Item {
                id: member

                required property bool header
                required property string title
                required property string userId
                required property string name
                required property string username
                required property color nameColor
                required property string avatarId
                required property string statusText
                required property bool online
                required property color presenceColor

                objectName: header ? "" : "member_" + userId
                width: ListView.view.width
                height: header ? 34 : 48

                Label {
                    visible: member.header
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    text: member.title
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    font.weight: Font.Medium
                }
                Rectangle {
                    visible: !member.header
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 2
                    anchors.bottomMargin: 2
                    radius: 8
                    color: hover.hovered ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.085) : "transparent"
                    opacity: member.online ? 1 : 0.5
                    Behavior on color { ColorAnimation { duration: 120 } }

                    UserAvatar {
                        id: avatar
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        session: members.session
                        userId: member.userId
                        username: member.username
                        avatarId: member.avatarId
                        radius: 16
                    }
                    Rectangle {
                        visible: member.presenceColor.a > 0
                        x: avatar.x + avatar.width - width + 2
                        y: avatar.y + avatar.height - height + 2
                        width: 11 + 4
                        height: width
                        radius: width / 2
                        color: member.presenceColor
                        border.width: 2
                        border.color: ZuvoTheme.surfaceContainer
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1

                        Label {
                            width: parent.width
                            text: member.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: member.nameColor.valid ? member.nameColor : ZuvoTheme.onSurface
                            font.pixelSize: 13 * ZuvoTheme.fontScale
                            font.weight: member.nameColor.valid ? Font.DemiBold : Font.Medium
                        }
                        Label {
                            width: parent.width
                            visible: member.statusText.length > 0
                            text: member.statusText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 11 * ZuvoTheme.fontScale
                        }
                    }
                }
                HoverHandler {
                    id: hover
                    enabled: !member.header
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    enabled: !member.header
                    onTapped: members.workspace.openProfile(members, member.userId)
                }
            }
        }
    }
}
