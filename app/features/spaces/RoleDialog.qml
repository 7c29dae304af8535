import QtQuick
import QtQuick.Controls
import Zuvo

// "创建角色" (no roleId) or "编辑角色": name, colour and rank. Busy while
// the request runs; closes once the change was accepted.
ZuvoDialog {
    id: dialog

    required property AppState session
    required property string serverId
    property string roleId: ""
    property string name: ""
    property string colourText: ""
    property string rankText: ""
    signal changed()

    readonly property bool creating: roleId.length === 0
    readonly property string verb: creating ? "创建" : "保存"

    RoleOperation {
        id: operation
        objectName: "roleOperation"
        session: dialog.session
        onChanged: dialog.changed()
        onFinished: (ok, notice) => {
            if (notice.length > 0)
                SnackBar.show(notice)
            if (ok)
                dialog.done(true)
        }
    }

    TextField {
        id: nameField
        objectName: "roleNameField"
        width: parent.width
        text: dialog.name
        placeholderText: "角色名称"
        maximumLength: 32
        enabled: !operation.busy
        Component.onCompleted: forceActiveFocus()
    }
    TextField {
        id: colourField
        objectName: "roleColourField"
        width: parent.width
        text: dialog.colourText
        placeholderText: "#RRGGBB（可选）"
        maximumLength: 7
        enabled: !operation.busy
    }
    TextField {
        id: rankField
        objectName: "roleRankField"
        width: parent.width
        text: dialog.rankText
        placeholderText: "优先级（数字越小越高）"
        inputMethodHints: Qt.ImhDigitsOnly
        enabled: !operation.busy
    }

    actions: [
        ZuvoTextButton {
            text: "取消"
            enabled: !operation.busy
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "submitButton"
            text: operation.busy ? dialog.verb + "中…" : dialog.verb
            enabled: !operation.busy
            onClicked: {
                if (dialog.creating)
                    operation.createRole(dialog.serverId, nameField.text, colourField.text,
                                         rankField.text)
                else
                    operation.editRole(dialog.serverId, dialog.roleId, nameField.text,
                                       colourField.text, rankField.text)
            }
        }
    ]
}
