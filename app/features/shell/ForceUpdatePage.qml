import QtQuick
import QtQuick.Controls
import Zuvo

// The blocking update page: stays until the application ends.
ZuvoPage {
    id: page
    objectName: "forceUpdatePage"

    property string message: ""
    property url downloadUrl

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        ZuvoIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            name: "system_update"
            color: ZuvoTheme.primary
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "发现新版本"
            font.pixelSize: 20 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        Label {
            objectName: "forceUpdateMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: page.message
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        Item {
            width: 1
            height: 8
        }
        ZuvoFilledButton {
            objectName: "updateNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "download"
            text: "立即更新"
            enabled: String(page.downloadUrl).length > 0
            onClicked: Qt.openUrlExternally(page.downloadUrl)
        }
    }
}
