import QtQuick
import QtQuick.Controls
import Zuvo

// Joins a space by its id, an invite code or an invite link. Closes with
// true once joined; a failure keeps the text.
ZuvoDialog {
    id: dialog
    objectName: "joinSpaceDialog"

    required property var creator // a CreateSpaceState

    title: "加入空间"
    onAboutToShow: field.text = ""

    Connections {
        target: dialog.creator
        function onJoined() {
            if (dialog.opened)
                dialog.done(true)
        }
        function onNotice(text) {
            if (dialog.opened)
                SnackBar.show(text)
        }
    }

    ZuvoTextField {
        id: field
        objectName: "joinSpaceField"
        width: parent.width
        hint: "空间ID、邀请码或邀请链接"
        focus: true
        onAccepted: dialog.creator.join(text)
    }

    actions: [
        ZuvoTextButton {
            objectName: "joinSpaceCancel"
            text: "取消"
            enabled: !dialog.creator.joining
            onClicked: dialog.done(undefined)
        },
        ZuvoFilledButton {
            objectName: "joinSpaceConfirm"
            text: dialog.creator.joining ? "加入中…" : "加入"
            enabled: !dialog.creator.joining
            onClicked: dialog.creator.join(field.text)
        }
    ]
}
