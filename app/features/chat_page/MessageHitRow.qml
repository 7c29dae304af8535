import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// A found message: the author's avatar and name (with the day when given)
// over at most two lines of the message.
ItemDelegate {
    id: row

    required property var session
    required property string messageId
    required property string authorId
    required property string authorName
    required property string authorUsername
    required property string avatarId
    required property string dateText
    required property string preview

    objectName: "messageHit_" + messageId
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10

    background: Rectangle {
        color: row.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08)
             : row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.04) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 12

        UserAvatar {
            Layout.alignment: Qt.AlignTop
            session: row.session
            userId: row.authorId
            username: row.authorUsername
            avatarId: row.avatarId
            radius: 16
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: row.authorName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    visible: row.dateText.length > 0
                    text: row.dateText
                    textFormat: Text.PlainText
                    font.pixelSize: 11 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: row.preview
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
