import QtQuick
import QtQuick.Controls
import Zuvo

// The actions on one category; finished("rename") or finished("delete").
IosSheet {
    id: sheet

    required property string title

    Column {
        anchors.fill: parent

        Label {
            x: 20
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 16 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        ZuvoDivider { width: parent.width }
        ItemDelegate {
            id: renameRow
            background: Rectangle {
                color: renameRow.down || renameRow.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
            }
            objectName: "renameCategory"
            width: parent.width
            leftPadding: 20
            text: "重命名分组"
            onClicked: sheet.done("rename")
        }
        ItemDelegate {
            id: deleteRow
            background: Rectangle {
                color: deleteRow.down || deleteRow.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
            }
            objectName: "deleteCategory"
            width: parent.width
            leftPadding: 20
            contentItem: Label {
                text: "删除分组"
                color: ZuvoTheme.error
                font.pixelSize: 15 * ZuvoTheme.fontScale
            }
            onClicked: sheet.done("delete")
        }
    }
}
