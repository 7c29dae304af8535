import QtQuick
import QtQuick.Controls
import Zuvo

// One voice message: play or pause, a thin progress bar and position /
// duration; the duration comes from the file name.
Rectangle {
    id: bubble
    objectName: "voiceMessageBubble"

    required property var session
    required property string url
    required property string filename

    implicitWidth: 220
    implicitHeight: 56
    radius: 16
    color: ZuvoTheme.surfaceContainerHigh

    VoiceMessagePlayback {
        id: playback
        session: bubble.session
        url: bubble.url
        filename: bubble.filename
        onNotice: text => SnackBar.show(text)
    }

    Rectangle {
        id: button
        objectName: "voicePlayButton"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: ZuvoTheme.primary

        ZuvoIcon {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: playback.playing ? "pause" : "play_arrow"
            color: ZuvoTheme.onPrimary
        }
        BusyIndicator {
            anchors.fill: parent
            visible: playback.loading
            running: visible
        }
        TapHandler {
            onTapped: playback.toggle()
        }
    }

    Column {
        anchors.left: button.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Rectangle {
            width: parent.width
            height: 4
            radius: 2
            color: ZuvoTheme.outlineVariant

            Rectangle {
                objectName: "voiceProgress"
                width: parent.width * playback.progress
                height: parent.height
                radius: 2
                color: ZuvoTheme.primary
            }
        }
        Label {
            objectName: "voiceTime"
            textFormat: Text.PlainText
            text: playback.timeText
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
    }
}
