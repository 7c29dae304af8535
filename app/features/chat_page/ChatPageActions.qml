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

    Repeater {
        model: [
            { name: "chatSearchButton", icon: "search", tip: "搜索消息 (Ctrl+F)", shown: true },
            { name: "chatPinnedButton", icon: "push_pin", tip: "置顶消息", shown: true },
            { name: "chatMembersButton", icon: "group", tip: "成员列表", shown: actions.showMembers }
        ]

        ToolButton {
            id: button

            required property var modelData
            required property int index

            objectName: modelData.name
            visible: modelData.shown
            width: 40
            height: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: modelData.tip
            onClicked: {
                if (index === 0)
                    actions.searchRequested()
                else if (index === 1)
                    actions.pinnedRequested()
                else
                    actions.membersRequested()
            }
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
                    name: button.modelData.icon
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }
}
