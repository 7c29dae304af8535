import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "创建频道": a text or voice channel outside every category. "创建" reads
// "创建中…" and is off while the request runs, so a second click cannot
// create a second channel; the input stays on failure.
IosSheet {
    id: sheet

    required property AppState session
    required property string serverId
    property bool voice: false

    SpaceOperation {
        id: operation
        objectName: "createChannelOperation"
        session: sheet.session
        onFinished: (ok, notice) => {
            if (notice.length > 0)
                SnackBar.show(notice)
            if (ok)
                sheet.done(true)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Label {
            text: "创建频道"
            font.pixelSize: 17 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        RowLayout {
            spacing: 10
            TypeChip {
                objectName: "chipText"
                label: "文字"
                iconName: "tag"
                selected: !sheet.voice
                onTapped: sheet.voice = false
            }
            TypeChip {
                objectName: "chipVoice"
                label: "语音"
                iconName: "volume_up"
                selected: sheet.voice
                onTapped: sheet.voice = true
            }
        }
        TextField {
            id: name
            objectName: "channelNameField"
            Layout.fillWidth: true
            placeholderText: "频道名称"
            maximumLength: 32
            Component.onCompleted: forceActiveFocus()
        }
        ZuvoFilledButton {
            objectName: "createChannelButton"
            Layout.fillWidth: true
            text: operation.busy ? "创建中…" : "创建"
            enabled: !operation.busy
            onClicked: operation.createChannel(sheet.serverId, name.text, sheet.voice)
        }
        Item { Layout.fillHeight: true }
    }
}
