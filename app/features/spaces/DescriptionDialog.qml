import QtQuick
import QtQuick.Controls
import Zuvo

// "修改频道描述": up to 200 characters; an empty text clears it.
ZuvoDialog {
    id: dialog

    required property AppState session
    required property string channelId
    property string text: ""

    title: "修改频道描述"

    ChannelOperation {
        id: operation
        session: dialog.session
        onFinished: (ok, notice) => {
            if (notice.length > 0)
                SnackBar.show(notice)
            if (ok)
                dialog.done(true)
        }
    }

    TextArea {
        id: field
        objectName: "descriptionField"
        textFormat: TextEdit.PlainText
        width: parent.width
        text: dialog.text
        placeholderText: "介绍这个频道的用途…"
        wrapMode: TextEdit.Wrap
        enabled: !operation.busy
        onTextChanged: {
            if (length > 200)
                remove(200, length)
        }
    }
    Label {
        textFormat: Text.PlainText
        anchors.right: parent.right
        text: field.length + "/200"
        font.pixelSize: 12 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            text: "取消"
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "submitButton"
            text: operation.busy ? "保存中…" : "保存"
            enabled: !operation.busy
            onClicked: operation.editDescription(dialog.channelId, field.text)
        }
    ]
}
