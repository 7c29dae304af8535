import QtQuick
import QtQuick.Controls
import Zuvo

// "创建频道" of the desktop space menu: a name and the type, text or voice.
// The channel belongs to no category. "创建" reads "创建中…" and is off
// while its request runs; a failure keeps the dialog and its input.
NameDialog {
    id: dialog

    required property AppState session
    required property string serverId
    property bool voice: false

    title: "创建频道"
    hint: "频道名称"
    verb: "创建"
    failureNotice: "创建失败"
    // The components and delegates of this file are made in its context, so
    // this file's ids resolve in them; qmllint 6.4 flags each such read, hence
    // "qmllint disable unqualified" on those lines.
    operationComponent: Component {
        SpaceOperation {
            session: dialog.session // qmllint disable unqualified
        }
    }
    submit: (operation, text) => operation.createChannel(dialog.serverId, text, dialog.voice)

    Row {
        spacing: 10

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "类型："
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        TypeChip {
            objectName: "chipText"
            label: "文字"
            iconName: "tag"
            selected: !dialog.voice
            onTapped: dialog.voice = false
        }
        TypeChip {
            objectName: "chipVoice"
            label: "语音"
            iconName: "volume_up"
            selected: dialog.voice
            onTapped: dialog.voice = true
        }
    }
}
