import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// One message of the timeline with the dividers above it. Rows of blocked
// authors take no space.
Item {
    id: row

    required property ChatComposer composer
    required property var session
    required property string authorId
    required property color authorColor
    required property string authorAvatarId
    required property var reactions
    required property string replyTargetId
    required property string replyAuthor
    required property string replyPreview
    required property string linkUrl
    required property var pictures
    required property var attachmentChips
    required property var audioAttachments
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

    // A reply quote asks the view to bring its message into sight.
    signal jumpRequested(string messageId)
    signal reactRequested(string messageId, string emoji)
    signal copyRequested(string messageId)
    // The action menu at a global point; undefined for its default place.
    signal actionsRequested(string messageId, var globalPoint)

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
                textFormat: Text.PlainText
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
                            + (chips.visible ? chips.implicitHeight + 4 : 0)
            color: row.highlighted ? Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g,
                                             ZuvoTheme.primary.b, 0.12)
                                   : hover.hovered ? ZuvoTheme.surfaceContainerLow : "transparent"

            HoverHandler {
                id: hover
            }
            TapHandler {
                objectName: "rowMenuTap"
                acceptedButtons: Qt.RightButton
                enabled: !row.system
                onTapped: eventPoint => row.actionsRequested(
                              row.messageId, parent.mapToGlobal(eventPoint.position))
            }
            TapHandler {
                enabled: !row.system
                onLongPressed: row.actionsRequested(row.messageId, undefined)
            }

            UserAvatar {
                x: 16
                y: message.y + 2
                visible: !row.grouped && !row.system
                session: row.session
                userId: row.authorId
                username: row.authorName
                avatarId: row.authorAvatarId
                radius: 18
            }

            ColumnLayout {
                id: message
                x: row.system ? 16 : 64
                y: row.grouped ? 2 : 8
                width: parent.width - x - 16
                spacing: 2

                Rectangle {
                    objectName: "replyQuote"
                    Layout.fillWidth: true
                    visible: row.replyTargetId.length > 0 && !row.system
                    implicitHeight: quote.implicitHeight + 6
                    color: "transparent"

                    Rectangle {
                        width: 2
                        height: parent.height
                        color: ZuvoTheme.outline
                    }
                    Label {
                        id: quote
                        x: 8
                        y: 3
                        width: parent.width - 8
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: "@" + row.replyAuthor + "：" + row.replyPreview
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                    TapHandler {
                        onTapped: row.jumpRequested(row.replyTargetId)
                    }
                }

                RowLayout {
                    visible: !row.grouped && !row.system
                    spacing: 8

                    Label {
                        text: row.authorName
                        textFormat: Text.PlainText
                        color: row.authorColor.valid ? row.authorColor : ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.bold: true
                    }
                    Label {
                        textFormat: Text.PlainText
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

                PictureGrid {
                    Layout.fillWidth: true
                    Layout.topMargin: visible ? 4 : 0
                    session: row.session
                    pictures: row.pictures
                }
                Repeater {
                    model: row.attachmentChips

                    AttachmentChip {
                        required property var modelData
                        Layout.topMargin: 4
                        session: row.session
                        attachmentId: modelData.id
                        filename: modelData.filename
                        video: modelData.video
                    }
                }
                Repeater {
                    model: row.system ? [] : row.audioAttachments

                    VoiceMessageBubble {
                        required property var modelData
                        Layout.topMargin: 4
                        session: row.session
                        url: row.session ? row.session.instanceConfig.fileUrl("attachments",
                                                                              modelData.id) : ""
                        filename: modelData.filename
                    }
                }

                LinkPreviewCard {
                    Layout.preferredWidth: Math.min(420, message.width)
                    Layout.topMargin: visible ? 4 : 0
                    session: row.session
                    url: row.linkUrl
                }
            }

            Flow {
                id: chips
                objectName: "reactionChips"
                anchors.left: message.left
                anchors.right: message.right
                anchors.top: message.bottom
                anchors.topMargin: 4
                visible: row.reactions.length > 0
                spacing: 6

                Repeater {
                    model: row.reactions

                    Rectangle {
                        required property var modelData

                        objectName: "reaction_" + modelData.emoji
                        implicitWidth: chip.implicitWidth + 16
                        implicitHeight: 24
                        radius: 12
                        color: modelData.mine ? ZuvoTheme.primaryContainer
                                              : ZuvoTheme.surfaceContainerHigh
                        border.color: modelData.mine ? ZuvoTheme.primary : "transparent"

                        Label {
                            id: chip
                            anchors.centerIn: parent
                            text: parent.modelData.emoji + " " + parent.modelData.count
                            textFormat: Text.PlainText
                            color: parent.modelData.mine ? ZuvoTheme.primary
                                                         : ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            font.weight: parent.modelData.mine ? Font.DemiBold : Font.Normal
                        }
                        TapHandler {
                            onTapped: row.reactRequested(row.messageId, parent.modelData.emoji)
                        }
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                // At the top: a tall row (pictures) keeps it by the header.
                anchors.top: parent.top
                anchors.topMargin: 2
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
                    objectName: "likeButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: row.reactRequested(row.messageId, "👍")
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "点赞"
                    contentItem: ZuvoIcon {
                        name: "thumb_up"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                ToolButton {
                    objectName: "copyButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: row.copyRequested(row.messageId)
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "复制"
                    contentItem: ZuvoIcon {
                        name: "content_copy"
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
                ToolButton {
                    objectName: "moreButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: row.actionsRequested(row.messageId, mapToGlobal(0, height))
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "更多"
                    contentItem: ZuvoIcon {
                        name: "more_horiz"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
