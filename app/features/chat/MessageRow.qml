import QtQuick
import QtQuick.Controls
import Zuvo

// One message of the timeline with the dividers above it. Rows of blocked
// authors take no space. Sizes are bound directly rather than left to
// layouts: a row built while the list glides must be right at once.
Item {
    id: row

    required property ChatComposer composer
    required property var session
    required property string authorId
    required property color authorColor
    required property string authorAvatarId
    required property var reactions
    required property string replyToId
    required property string replyTargetId
    required property string replyAuthor
    required property string replyPreview
    required property string linkUrl
    required property var pictures
    required property var attachmentChips
    required property var blocks
    required property string systemText
    required property string messageId
    required property string authorName
    required property string timeText
    required property bool pending
    required property bool failed
    required property bool edited
    required property bool pinned
    required property bool hidden
    required property string dayDivider
    required property bool showsDayDivider
    required property bool showsUnreadDivider
    required property bool grouped
    required property bool highlighted
    required property bool own
    required property bool system

    readonly property bool sendable: !pending && !failed && !system
    readonly property bool hovered: hover.hovered
    // How far the row's top is below the top edge of the list showing it;
    // the toolbar moves down into the row when there is no room above.
    property real topInView: Infinity

    // A reply quote asks the view to bring its message into sight.
    signal jumpRequested(string messageId)
    signal reactRequested(string messageId, string emoji)
    signal copyRequested(string messageId)
    // An author's avatar or a mention chip was tapped.
    signal profileRequested(string userId)
    // The action menu at a global point; undefined for its default place.
    signal actionsRequested(string messageId, var globalPoint)

    implicitHeight: hidden ? 0 : body.height
    height: implicitHeight
    visible: !hidden
    // The toolbar floats above the row's top, over the row before it.
    z: hovered ? 1 : 0

    Column {
        id: body
        width: row.width

        Item {
            objectName: "dayDivider"
            width: body.width
            height: 32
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

        Item {
            objectName: "unreadDivider"
            width: body.width
            height: newLabel.implicitHeight + 4
            visible: row.showsUnreadDivider

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32 - newLabel.implicitWidth - 6
                height: 1
                color: ZuvoTheme.primary
            }
            Label {
                id: newLabel
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                text: "新消息"
                color: ZuvoTheme.primary
                font.pixelSize: 11 * ZuvoTheme.fontScale
                font.bold: true
            }
        }

        Rectangle {
            id: frame
            objectName: "messageFrame"
            width: body.width
            height: message.y + message.height + (chips.visible ? chips.height + 4 : 0)
                    + (row.grouped ? 2 : 4)
            color: row.highlighted ? Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g,
                                             ZuvoTheme.primary.b, 0.14)
                                   : hover.hovered && !row.system
                                     ? Qt.rgba(ZuvoTheme.surfaceContainer.r,
                                               ZuvoTheme.surfaceContainer.g,
                                               ZuvoTheme.surfaceContainer.b, 0.5)
                                     : "transparent"
            Behavior on color {
                ColorAnimation { duration: 300 }
            }

            HoverHandler {
                id: hover
            }
            TapHandler {
                objectName: "rowMenuTap"
                acceptedButtons: Qt.RightButton
                enabled: !row.system
                onTapped: eventPoint => row.actionsRequested(
                              row.messageId, frame.mapToGlobal(eventPoint.position))
            }
            TapHandler {
                enabled: !row.system
                onLongPressed: row.actionsRequested(row.messageId, undefined)
            }

            UserAvatar {
                objectName: "messageAvatar"
                x: 16
                y: message.y + 2
                visible: !row.grouped && !row.system
                session: row.session
                userId: row.authorId
                username: row.authorName
                avatarId: row.authorAvatarId
                radius: 18

                TapHandler {
                    onTapped: row.profileRequested(row.authorId)
                }
            }

            Column {
                id: message
                x: row.system ? 16 : 64
                y: row.grouped ? 2 : 8
                width: frame.width - x - 16
                spacing: 4

                // The replied message, or "原消息不可用" while it is not
                // loaded; a tap asks for it either way.
                Item {
                    objectName: "replyQuote"
                    width: message.width
                    height: quoteLine.implicitHeight + 6
                    visible: row.replyToId.length > 0 && !row.system

                    Rectangle {
                        width: 3
                        height: parent.height
                        radius: 1.5
                        color: ZuvoTheme.primary
                    }
                    ZuvoIcon {
                        id: quoteIcon
                        x: 9
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        name: "reply"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    Label {
                        id: quoteName
                        objectName: "replyQuoteName"
                        x: quoteIcon.x + quoteIcon.width + 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width * 0.4)
                        visible: row.replyAuthor.length > 0
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: "@" + row.replyAuthor
                        color: ZuvoTheme.primary
                        font.weight: Font.DemiBold
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                    Label {
                        id: quoteLine
                        objectName: "replyQuoteText"
                        x: quoteName.visible ? quoteName.x + quoteName.width + 6 : quoteName.x
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: row.replyPreview
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                    TapHandler {
                        onTapped: row.jumpRequested(row.replyToId)
                    }
                }

                // The name, then the time and the edit mark while hovered,
                // and the pin of a pinned message.
                Item {
                    objectName: "messageHeader"
                    width: message.width
                    height: nameLabel.implicitHeight
                    visible: !row.grouped && !row.system

                    Label {
                        id: nameLabel
                        width: Math.min(implicitWidth,
                                        parent.width - timeLabel.implicitWidth - pin.width - 16)
                        text: row.authorName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: row.authorColor.valid ? row.authorColor : ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.weight: Font.DemiBold
                    }
                    Label {
                        id: timeLabel
                        objectName: "messageTime"
                        x: nameLabel.width + 8
                        anchors.baseline: nameLabel.baseline
                        text: row.timeText + (row.edited ? "  (已编辑)" : "")
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                        opacity: hover.hovered ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation { duration: 120 }
                        }
                    }
                    ZuvoIcon {
                        id: pin
                        objectName: "pinMark"
                        x: timeLabel.x + timeLabel.implicitWidth + 4
                        anchors.verticalCenter: nameLabel.verticalCenter
                        width: row.pinned ? 14 : 0
                        height: 14
                        visible: row.pinned
                        name: "push_pin"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }

                // A thin rule on each side of the icon and the text.
                Item {
                    objectName: "systemLine"
                    width: message.width
                    height: Math.max(systemText.height, systemIcon.height)
                    visible: row.system

                    readonly property real ruleWidth: Math.max(
                        0, (width - systemIcon.width - 4 - systemText.width) / 2 - 8)

                    Rectangle {
                        objectName: "systemRule"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.ruleWidth
                        height: 1
                        color: ZuvoTheme.outlineVariant
                    }
                    ZuvoIcon {
                        id: systemIcon
                        objectName: "systemIcon"
                        x: parent.ruleWidth + 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        name: "info"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    Label {
                        id: systemText
                        objectName: "systemText"
                        x: systemIcon.x + systemIcon.width + 4
                        width: Math.min(implicitWidth, parent.width - systemIcon.width - 4 - 16)
                        wrapMode: Text.Wrap
                        text: row.systemText
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                    Rectangle {
                        objectName: "systemRule"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.ruleWidth
                        height: 1
                        color: ZuvoTheme.outlineVariant
                    }
                }

                // The text, with the pending ring or the retry mark at its
                // right.
                Item {
                    width: message.width
                    height: Math.max(content.height, mark.visible ? mark.height : 0)
                    visible: !row.system && row.blocks.length > 0

                    MessageContent {
                        id: content
                        objectName: "messageContent"
                        width: parent.width - (mark.visible ? mark.width + 6 : 0)
                        blocks: row.blocks
                        pending: row.pending
                        failed: row.failed
                        onUserTapped: userId => row.profileRequested(userId)

                        TapHandler {
                            objectName: "contentDoubleTap"
                            enabled: row.sendable
                            onDoubleTapped: row.reactRequested(row.messageId, "👍")
                        }
                    }
                    Item {
                        id: mark
                        anchors.right: parent.right
                        width: 24
                        height: 24
                        visible: row.pending || row.failed

                        BusyIndicator {
                            objectName: "pendingRing"
                            anchors.fill: parent
                            padding: 2
                            visible: row.pending
                            running: visible
                        }
                        ToolButton {
                            objectName: "retryButton"
                            anchors.centerIn: parent
                            visible: row.failed
                            implicitWidth: 28
                            implicitHeight: 28
                            padding: 4
                            onClicked: row.composer.retry(row.messageId)
                            contentItem: ZuvoIcon {
                                name: "refresh"
                                color: ZuvoTheme.error
                            }
                        }
                    }
                }

                Label {
                    objectName: "groupedEditMark"
                    visible: row.grouped && row.edited && !row.system
                    text: "(已编辑)"
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 10 * ZuvoTheme.fontScale
                }

                PictureGrid {
                    width: message.width
                    session: row.session
                    pictures: row.pictures
                }

                // Everything after the pictures in the message's order:
                // videos, voice messages and files.
                MessageFiles {
                    spacing: message.spacing
                    session: row.session
                    attachments: row.system ? [] : row.attachmentChips
                }

                LinkPreviewCard {
                    width: Math.min(420, message.width)
                    session: row.session
                    url: row.linkUrl
                }
            }

            ReactionChips {
                id: chips
                objectName: "reactionChips"
                x: message.x
                y: message.y + message.height + 4
                width: message.width
                visible: row.reactions.length > 0
                reactions: row.reactions
                onReactionTapped: emoji => row.reactRequested(row.messageId, emoji)
            }

            // Floats over the top right corner, a little above the row; at the
            // list's top edge it moves down so that it is never cut off.
            Rectangle {
                objectName: "hoverToolbar"
                anchors.right: parent.right
                anchors.rightMargin: 12
                y: Math.max(-12, 4 - (row.topInView + frame.y))
                width: tools.width + 8
                height: tools.height + 4
                radius: 8
                visible: hover.hovered && row.sendable
                color: ZuvoTheme.surfaceContainerHigh
                border.color: ZuvoTheme.outlineVariant

                Rectangle {
                    // A soft shadow under the panel.
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    radius: parent.radius
                    color: Qt.rgba(0, 0, 0, 0.12)
                }

                Row {
                    id: tools
                    x: 4
                    y: 2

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
                        // At the message's top right corner.
                        onClicked: row.actionsRequested(row.messageId,
                                                        frame.mapToGlobal(frame.width, 0))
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
}
