import QtQuick
import QtQuick.Controls
import Zuvo

// The card over the chat view while a voice message is recorded: the
// microphone, the time so far and how to finish. Lets every input through.
Rectangle {
    id: card
    objectName: "voiceRecordOverlay"

    required property string timeText

    implicitWidth: 200
    implicitHeight: column.implicitHeight + 40
    radius: 20
    color: ZuvoTheme.surfaceContainerHigh
    border.color: ZuvoTheme.outlineVariant

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: ZuvoTheme.primary

            ZuvoIcon {
                anchors.centerIn: parent
                width: 32
                height: 32
                name: "mic"
                color: ZuvoTheme.onPrimary
            }
        }
        Label {
            objectName: "voiceRecordTime"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.timeText
            font.pixelSize: 28 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "松开发送，上滑取消"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
    }
}
