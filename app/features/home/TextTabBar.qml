import QtQuick
import QtQuick.Controls
import Zuvo

// The compact layout's tab bar: four equal cells, the selected one in the
// primary colour, each with an unread pill after its label while its badge
// is above 0.
Rectangle {
    id: bar
    objectName: "textTabBar"

    required property int index
    required property list<int> badges
    required property list<string> badgeTexts
    signal tapped(int index)

    implicitHeight: 56
    color: ZuvoTheme.surfaceContainerLow

    ZuvoDivider {
        anchors.top: parent.top
        width: parent.width
    }

    Row {
        anchors.fill: parent

        // The components and delegates of this file are made in its context,
        // so this file's ids resolve in them; qmllint 6.4 flags each such
        // read, hence "qmllint disable unqualified" on those lines.
        Repeater {
            model: ["社区", "好友", "私信", "我的"]

            AbstractButton {
                id: cell
                required property string modelData
                required property int index
                readonly property bool selected: bar.index === index // qmllint disable unqualified
                readonly property int badge: bar.badges.length > index ? bar.badges[index] : 0 // qmllint disable unqualified

                objectName: "tab_" + index
                width: parent.width / 4
                height: parent.height
                onClicked: bar.tapped(index) // qmllint disable unqualified

                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 5

                        Label {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.modelData
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            font.weight: cell.selected ? Font.ExtraBold : Font.Medium
                            color: cell.selected ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
                        }
                        Rectangle {
                            objectName: "tabBadge_" + cell.index
                            anchors.verticalCenter: parent.verticalCenter
                            visible: cell.badge > 0
                            width: Math.max(16, pill.implicitWidth + 8)
                            height: 16
                            radius: 8
                            color: ZuvoTheme.error

                            Label {
                                id: pill
                                objectName: "tabBadgeText_" + cell.index
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: bar.badgeTexts.length > cell.index ? bar.badgeTexts[cell.index] : "" // qmllint disable unqualified
                                font.pixelSize: 10 * ZuvoTheme.fontScale
                                font.bold: true
                                color: "white"
                            }
                        }
                    }
                }
                background: Item {}
            }
        }
    }
}
