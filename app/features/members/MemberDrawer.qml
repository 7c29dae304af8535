import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The member list of a space: its name and head count, then the online and
// the offline members. A tap opens a member's profile; a long press, where
// allowed, the moderation sheet.
Rectangle {
    id: drawer
    objectName: "memberDrawer"

    required property var session
    // Empty for none.
    property string serverId: ""
    readonly property alias members: memberList

    color: ZuvoTheme.surfaceContainerLow

    MemberListModel {
        id: memberList
        objectName: "memberListModel"
        session: drawer.session
        serverId: drawer.serverId
    }
    MemberModeration {
        id: moderation
        objectName: "memberModeration"
        session: drawer.session
        serverId: drawer.serverId
        onNotice: text => SnackBar.show(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            spacing: 2

            Label {
                objectName: "memberDrawerTitle"
                Layout.fillWidth: true
                text: memberList.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16 * ZuvoTheme.fontScale
                font.weight: Font.Bold
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "memberDrawerCount"
                textFormat: Text.PlainText
                text: memberList.memberCount + " 位成员"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }

        ListView {
            id: list
            objectName: "memberList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: memberList
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ZuvoScrollBar {}

            delegate: Item {
                id: row

                required property bool header
                required property string title
                required property string subtitle
                required property string userId
                required property var user
                required property string avatarId
                required property color nameColor
                required property bool offline
                required property bool timedOut
                required property bool manageable

                width: ListView.view.width
                height: header ? headerItem.implicitHeight : tileItem.implicitHeight

                MemberHeader {
                    id: headerItem
                    visible: row.header
                    width: parent.width
                    title: row.header ? row.title : ""
                }
                MemberTile {
                    id: tileItem
                    visible: !row.header
                    width: parent.width
                    // The list's model: a row reaches nothing of the drawer.
                    session: row.ListView.view.model.session
                    title: row.title
                    subtitle: row.subtitle
                    userId: row.userId
                    user: row.user
                    avatarId: row.avatarId
                    nameColor: row.nameColor
                    offline: row.offline
                    timedOut: row.timedOut
                    manageable: row.manageable
                    onProfileRequested: id => moderation.openProfile(drawer, id)
                    onManageRequested: id => moderation.manage(drawer, id)
                }
            }

            // The label sits in an item: a label sizing itself from its own
            // visibility loops on its height.
            footer: Item {
                id: footerItem
                readonly property bool empty: ListView.view.model.memberCount === 0
                width: ListView.view.width
                height: empty ? emptyLabel.implicitHeight : 0

                Label {
                    id: emptyLabel
                    objectName: "memberListEmpty"
                    visible: footerItem.empty
                    width: parent.width
                    padding: 16
                    horizontalAlignment: Text.AlignHCenter
                    text: "暂无成员信息"
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }
}
