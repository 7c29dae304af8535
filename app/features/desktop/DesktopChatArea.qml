import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The conversation right of the side panel: a 60 px header with the
// channel's name and, for channels of a space, the member-panel toggle,
// above the channel's chat.
Rectangle {
    id: area
    objectName: "desktopChatArea"

    required property AppState session
    required property string channelId
    required property string title
    required property bool inSpace
    required property bool membersShown

    signal toggleMembers()

    color: ZuvoTheme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 60
            color: ZuvoTheme.surface

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 12
                spacing: 8

                ZuvoIcon {
                    visible: area.inSpace
                    implicitWidth: 20
                    implicitHeight: 20
                    name: "tag"
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    objectName: "chatTitle"
                    Layout.fillWidth: true
                    text: area.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurface
                    font.pixelSize: 16 * ZuvoTheme.fontScale
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    objectName: "membersToggle"
                    visible: area.inSpace
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 8
                    color: area.membersShown ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.085)
                           : toggleHover.hovered ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.045) : "transparent"
                    Behavior on color { ColorAnimation { duration: 120 } }

                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: "group"
                        color: area.membersShown ? ZuvoTheme.onSurface : ZuvoTheme.onSurfaceVariant
                    }
                    HoverHandler {
                        id: toggleHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: area.toggleMembers()
                    }
                    ToolTip.visible: toggleHover.hovered
                    ToolTip.delay: 500
                    ToolTip.text: "成员列表"
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: ZuvoTheme.divider
            }
        }
        ChatView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            session: area.session
            channelId: area.channelId
        }
    }
}
