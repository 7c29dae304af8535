import QtQuick
import QtQuick.Controls
import Zuvo

// A message's text as its markup blocks: code in a monospace box, quotes
// with a bar, headings, list items and paragraphs. Tapping a user chip asks
// for that user's profile.
Column {
    id: content

    required property var blocks
    // A pending message is dimmed, a failed one in the error colour.
    property bool pending: false
    property bool failed: false
    readonly property color textColor: failed ? ZuvoTheme.error
                                              : pending ? ZuvoTheme.onSurfaceVariant
                                                        : ZuvoTheme.onSurface

    signal userTapped(string userId)

    spacing: 2

    Repeater {
        model: content.blocks

        Item {
            id: block

            required property var modelData
            readonly property int kind: modelData.kind
            // The whole text this block is part of: ids of the file do not
            // reach into the Repeater's delegate.
            readonly property MessageContent owner: parent as MessageContent

            width: owner.width
            implicitHeight: kind === Markup.GapBlock ? 8
                            : kind === Markup.CodeBlock ? code.implicitHeight + 12
                                                        : line.implicitHeight

            Rectangle {
                visible: block.kind === Markup.CodeBlock
                anchors.fill: parent
                radius: 6
                color: ZuvoTheme.surfaceContainerHigh

                Text {
                    id: code
                    x: 8
                    y: 6
                    width: parent.width - 16
                    text: block.kind === Markup.CodeBlock ? block.modelData.text : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: block.owner.textColor
                }
            }

            Rectangle {
                visible: block.kind === Markup.QuoteBlock
                width: 3
                height: parent.height
                radius: 1.5
                color: ZuvoTheme.outline
            }

            Text {
                id: marker
                visible: block.kind === Markup.ListItemBlock
                text: visible ? block.modelData.marker : ""
                textFormat: Text.PlainText
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 15 * ZuvoTheme.fontScale
            }

            Text {
                id: line
                visible: block.kind !== Markup.CodeBlock && block.kind !== Markup.GapBlock
                x: block.kind === Markup.QuoteBlock ? 10
                   : block.kind === Markup.ListItemBlock ? marker.implicitWidth + 6 : 0
                width: parent.width - x
                wrapMode: Text.Wrap
                // rich text: our own markup, every text inside is escaped first.
                textFormat: Text.RichText
                text: visible ? MarkupHtml.blockHtml(block.modelData, ZuvoTheme.primary,
                                                     ZuvoTheme.surfaceContainerHigh)
                              : ""
                color: block.kind === Markup.QuoteBlock && !block.owner.pending && !block.owner.failed
                       ? ZuvoTheme.onSurfaceVariant : block.owner.textColor
                font.bold: block.kind === Markup.HeadingBlock
                font.pixelSize: (block.kind !== Markup.HeadingBlock ? 15
                                 : block.modelData.level === 1 ? 20
                                 : block.modelData.level === 2 ? 17 : 15) * ZuvoTheme.fontScale
                onLinkActivated: link => {
                    if (link.startsWith("user:"))
                        block.owner.userTapped(decodeURIComponent(link.substring(5)));
                }

                HoverHandler {
                    cursorShape: line.hoveredLink.length > 0 ? Qt.PointingHandCursor
                                                             : Qt.ArrowCursor
                }
            }
        }
    }
}
