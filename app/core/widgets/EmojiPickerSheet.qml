import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The emoji picker: a search field over the categories (browse view), the
// matches of the query, or "没有匹配的表情". A tap closes the sheet with the
// emoji.
IosSheet {
    id: picker

    property string query: ""

    heightRatio: 0.72

    component EmojiCell: ItemDelegate {
        id: cell
        required property string emoji
        objectName: "emojiCell"
        padding: 0
        text: emoji
        font.pixelSize: 26
        background: Rectangle {
            radius: 8
            color: cell.down ? ZuvoTheme.surfaceContainerHighest : "transparent"
        }
        contentItem: Text {
            text: cell.emoji
            textFormat: Text.PlainText
            font.pixelSize: 26
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        // A cell is built in this file's context, where the id resolves; the
        // lint of Qt 6.4 takes every component for bound and cannot see it.
        onClicked: picker.done(cell.emoji) // qmllint disable unqualified
    }

    EmojiModel {
        id: results
        query: picker.query
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        IosSearchBar {
            id: search
            objectName: "emojiSearch"
            width: parent.width
            hint: "搜索表情"
            onChanged: text => picker.query = text
        }

        Item {
            width: parent.width
            height: parent.height - search.height - parent.spacing

            ListView {
                id: browse
                objectName: "emojiBrowse"
                anchors.fill: parent
                visible: !results.searching
                clip: true
                model: results.categories
                ScrollBar.vertical: ZuvoScrollBar {}

                delegate: Column {
                    id: section
                    required property string modelData
                    width: ListView.view.width

                    Label {
                        objectName: "emojiCategoryHeader"
                        topPadding: 8
                        bottomPadding: 4
                        text: section.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    GridView {
                        id: grid
                        objectName: "emojiCategoryGrid"
                        width: parent.width
                        interactive: false
                        cellWidth: width / 8
                        cellHeight: cellWidth / 1.15
                        height: Math.ceil(count / 8) * cellHeight
                        model: EmojiModel {
                            category: section.modelData
                        }
                        delegate: EmojiCell {
                            width: (GridView.view as GridView).cellWidth
                            height: (GridView.view as GridView).cellHeight
                        }
                    }
                }
            }

            Label {
                objectName: "emojiNoMatch"
                anchors.centerIn: parent
                visible: results.searching && results.count === 0
                text: "没有匹配的表情"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }

            GridView {
                id: found
                objectName: "emojiResults"
                anchors.fill: parent
                visible: results.searching && results.count > 0
                clip: true
                // Square cells at most 52 wide, as many columns as fit.
                cellWidth: width / Math.max(1, Math.ceil(width / 52))
                cellHeight: cellWidth
                model: results
                delegate: EmojiCell {
                    width: (GridView.view as GridView).cellWidth
                    height: (GridView.view as GridView).cellHeight
                }
            }
        }
    }
}
