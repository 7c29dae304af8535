import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// One message of the timeline with the dividers above it. Rows of blocked
// authors take no space.
Item {
    id: row

    required property ChatComposer composer
    required property var blocks
    required property string systemText
    required property string messageId
    required property string authorName
    required property string timeText
    required property bool pending
    required property bool failed
    required property bool edited
    required property bool hidden
    required property string dayDivider
    required property bool showsDayDivider
    required property bool showsUnreadDivider
    required property bool grouped
    required property bool highlighted
    required property bool own
    required property bool system

    implicitHeight: hidden ? 0 : body.implicitHeight
    height: implicitHeight
    visible: !hidden

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: 24
            // A local message has no time yet, so no day to show.
            visible: row.showsDayDivider && row.dayDivider.length > 0

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                height: 1
                color: ZuvoTheme.outlineVariant
            }
            Label {
                anchors.centerIn: parent
                leftPadding: 8
                rightPadding: 8
                text: row.dayDivider
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 12 * ZuvoTheme.fontScale
                background: Rectangle {
                    color: ZuvoTheme.surface
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: row.showsUnreadDivider
            spacing: 6

            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: ZuvoTheme.primary
            }
            Label {
                text: "新消息"
                color: ZuvoTheme.primary
                font.pixelSize: 11 * ZuvoTheme.fontScale
                font.bold: true
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: message.implicitHeight + (row.grouped ? 4 : 12)
            color: row.highlighted ? Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g,
                                             ZuvoTheme.primary.b, 0.12)
                                   : hover.hovered ? ZuvoTheme.surfaceContainerLow : "transparent"

            HoverHandler {
                id: hover
            }

            ColumnLayout {
                id: message
                x: 16
                y: row.grouped ? 2 : 8
                width: parent.width - 32
                spacing: 2

                RowLayout {
                    visible: !row.grouped && !row.system
                    spacing: 8

                    Label {
                        text: row.authorName
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.bold: true
                    }
                    Label {
                        text: row.timeText
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Label {
                        Layout.fillWidth: true
                        visible: row.system
                        horizontalAlignment: Text.AlignHCenter
                        text: row.systemText
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 13 * ZuvoTheme.fontScale
                    }
                    MessageContent {
                        Layout.fillWidth: true
                        visible: !row.system
                        blocks: row.blocks
                        dimmed: row.pending
                    }
                    Label {
                        visible: row.edited && !row.system
                        Layout.alignment: Qt.AlignBottom
                        text: "（已编辑）"
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                    }
                    ToolButton {
                        objectName: "retryButton"
                        visible: row.failed
                        implicitWidth: 32
                        implicitHeight: 32
                        onClicked: row.composer.retry(row.messageId)
                        contentItem: ZuvoIcon {
                            name: "error"
                            color: ZuvoTheme.error
                        }
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered && !row.pending && !row.failed && !row.system

                ToolButton {
                    objectName: "replyButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: row.composer.startReply(row.messageId)
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "回复"
                    contentItem: ZuvoIcon {
                        name: "reply"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                ToolButton {
                    objectName: "editButton"
                    visible: row.own
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: row.composer.startEdit(row.messageId)
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "编辑"
                    contentItem: ZuvoIcon {
                        name: "edit"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
