import QtQuick
import QtQuick.Controls
import Zuvo

// The chat area while no channel is selected.
Rectangle {
    objectName: "desktopChatPlaceholder"
    color: ZuvoTheme.surface

    Column {
        anchors.centerIn: parent
        spacing: 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 88
            height: 88
            radius: 44
            color: ZuvoTheme.surfaceContainerHigh

            ZuvoIcon {
                anchors.centerIn: parent
                width: 40
                height: 40
                name: "forum"
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        Item { width: 1; height: 18 }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "选择一个频道开始聊天"
            color: ZuvoTheme.onSurface
            font.pixelSize: 15 * ZuvoTheme.fontScale
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 6 }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "从左侧列表选择频道，或按 Ctrl+K 全局搜索"
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12 * ZuvoTheme.fontScale
        }
    }
}
