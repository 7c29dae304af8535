import QtQuick
import QtQuick.Controls
import Zuvo

// "分享至": the social apps with their status, the utility row and the note.
// Closes with the chosen action's name, undefined when dismissed.
IosSheet {
    id: sheet
    objectName: "socialShareSheet"

    required property ShareChannelModel channels

    panelMaxWidth: 560
    panelHeight: body.implicitHeight + 21 + 16

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            width: parent.width
            spacing: 12

            Item {
                width: parent.width
                height: 48

                Label {
                    anchors.centerIn: parent
                    text: "分享至"
                    font.pixelSize: 17 * ZuvoTheme.fontScale
                    font.weight: Font.DemiBold
                    color: ZuvoTheme.onSurface
                }
                AbstractButton {
                    objectName: "share-close"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: "关闭分享"
                    onClicked: sheet.done(undefined)

                    contentItem: Item {
                        ZuvoIcon {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            name: "close"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }

            Flickable {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, channelRow.implicitWidth)
                height: channelRow.implicitHeight
                contentWidth: channelRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: channelRow

                    Repeater {
                        model: sheet.channels
                        // A target reaches nothing of the sheet; its tap
                        // comes back here.
                        onItemAdded: (index, item) => item.chosen.connect(action => sheet.done(action))

                        Item {
                            id: channel
                            signal chosen(string action)
                            required property string action
                            required property string label
                            required property string icon
                            required property color circleColor
                            required property string status

                            width: target.width
                            height: target.implicitHeight

                            ShareTarget {
                                id: target
                                actionName: channel.action
                                label: channel.label
                                iconName: channel.icon
                                circleColor: channel.circleColor
                                iconColor: "white"
                                status: channel.status
                                onClicked: channel.chosen(actionName)
                            }
                        }
                    }
                }
            }

            ZuvoDivider {
                width: parent.width
            }

            Flickable {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, utilityRow.implicitWidth)
                height: utilityRow.implicitHeight
                contentWidth: utilityRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: utilityRow

                    Repeater {
                        model: [
                            { action: "copyLink", label: "复制链接", icon: "link" },
                            { action: "image", label: "生成分享图", icon: "image" },
                            { action: "system", label: "更多分享", icon: "share" }
                        ]

                        // A target reaches nothing of the sheet; its tap comes
                        // back here.
                        onItemAdded: (index, item) => item.clicked.connect(() => sheet.done(item.actionName))

                        ShareTarget {
                            required property var modelData
                            actionName: modelData.action
                            label: modelData.label
                            iconName: modelData.icon
                        }
                    }
                }
            }

            Label {
                objectName: "shareNote"
                width: parent.width - 40
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "仅分享当前 ZUVO 卡片和所选内容摘要，不会自动发布或绑定账号。"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
