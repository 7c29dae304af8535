import QtQuick
import QtQuick.Controls
import Zuvo

// An attachment that is neither a picture nor audio: a video as a black tile
// that opens its address in the system's player, any other file as a chip
// with its name that does nothing when tapped.
Item {
    id: chip

    required property var session
    required property string attachmentId
    required property string filename
    required property bool video

    implicitWidth: video ? 280 : Math.min(280, fileName.implicitWidth + 54)
    implicitHeight: video ? 158 : 44

    Rectangle {
        objectName: "videoTile"
        anchors.fill: parent
        visible: chip.video
        radius: 8
        color: "black"

        Rectangle {
            anchors.centerIn: parent
            width: 48
            height: 48
            radius: 24
            color: "#66FFFFFF"

            ZuvoIcon {
                anchors.centerIn: parent
                width: 32
                height: 32
                name: "play_arrow"
                color: "white"
            }
        }
        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            text: chip.filename
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 12 * ZuvoTheme.fontScale
        }
        TapHandler {
            enabled: chip.video && chip.session !== null
            onTapped: Qt.openUrlExternally(chip.session.instanceConfig.fileUrl("attachments",
                                                                                 chip.attachmentId))
        }
        HoverHandler {
            enabled: chip.video
            cursorShape: Qt.PointingHandCursor
        }
    }

    Rectangle {
        objectName: "fileChip"
        anchors.fill: parent
        visible: !chip.video
        radius: 8
        color: ZuvoTheme.surfaceContainerHigh
        border.color: ZuvoTheme.outlineVariant

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 8

            ZuvoIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                name: "insert_drive_file"
                color: ZuvoTheme.primary
            }
            Label {
                id: fileName
                anchors.verticalCenter: parent.verticalCenter
                width: chip.width - 54
                text: chip.filename
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZuvoTheme.onSurface
                font.pixelSize: 13 * ZuvoTheme.fontScale
            }
        }
    }
}
