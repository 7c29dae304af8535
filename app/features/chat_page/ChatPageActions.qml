import QtQuick
import QtQuick.Controls
import Zuvo

// The chat page's action buttons, shared by both forms of the page: search,
// pinned messages and, for a space's channel, the member list.
Row {
    id: actions

    property bool showMembers: false
    signal searchRequested()
    signal pinnedRequested()
    signal membersRequested()

    spacing: 2

    // One round icon button with its tool tip.
    component ActionButton: ToolButton {
        id: button

        required property string iconName
        required property string tip

        width: 40
        height: 40
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: tip
        background: Rectangle {
            radius: 20
            color: ZuvoTheme.onSurface
            opacity: button.pressed ? 0.12 : (button.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            ZuvoIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: button.iconName
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }

    ActionButton {
        objectName: "chatSearchButton"
        iconName: "search"
        tip: "搜索消息 (Ctrl+F)"
        onClicked: actions.searchRequested()
    }
    ActionButton {
        objectName: "chatPinnedButton"
        iconName: "push_pin"
        tip: "置顶消息"
        onClicked: actions.pinnedRequested()
    }
    ActionButton {
        objectName: "chatMembersButton"
        visible: actions.showMembers
        iconName: "group"
        tip: "成员列表"
        onClicked: actions.membersRequested()
    }
}
