import QtQuick
import QtQuick.Controls
import Zuvo

// The space's id for joining by id, with a copy button and whether public
// joining is open.
IosSheet {
    id: sheet

    required property var space

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Label {
            width: parent.width
            text: "空间公开ID — " + sheet.space.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        Rectangle {
            width: parent.width
            height: 52
            radius: 12
            color: ZuvoTheme.surfaceContainerHighest

            TextEdit {
                textFormat: TextEdit.PlainText
                anchors.left: parent.left
                anchors.right: copy.left
                anchors.margins: 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.space.id
                readOnly: true
                selectByMouse: true
                font.family: "monospace"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                font.weight: Font.DemiBold
                color: ZuvoTheme.onSurface
            }
            ToolButton {
                id: copy
                objectName: "copyIdButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.visible: hovered
                ToolTip.text: "复制ID"
                contentItem: ZuvoIcon { name: "content_copy"; color: ZuvoTheme.primary; implicitWidth: 20; implicitHeight: 20 }
                onClicked: {
                    TextClipboard.copy(sheet.space.id)
                    SnackBar.show("空间ID已复制")
                }
            }
        }
        Label {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
            text: sheet.space.discoverable
                  ? "已开启公开加入：好友在首页「+」→「使用空间ID或邀请码加入空间」输入此 ID 即可加入。"
                  : "暂未开启公开加入：如需开启，请联系官方开通；开通后好友输入此 ID 即可加入。"
        }
    }
}
