import QtQuick
import QtQuick.Controls
import Zuvo

// A dialog with one name field whose main button sends the change through
// `operation`: while busy both buttons are off and the main one reads its
// verb + "中…"; it closes on success and keeps the input on failure.
// `operationComponent` makes the dialog's own operation (it ends with the
// dialog), with `operationProperties`; `submit(operation, text)` starts the
// request.
ZuvoDialog {
    id: dialog

    required property Component operationComponent
    required property var submit
    property var operationProperties: ({})
    readonly property BusyOperation operation:
        operationComponent.createObject(dialog, operationProperties) as BusyOperation
    property string text: ""
    property string hint: ""
    property string verb: "保存"
    property bool showCounter: true
    property bool enterSubmits: false
    // Shown instead of the operation's own notice when the request fails.
    property string failureNotice: ""

    function send() {
        // submit is the caller's function, handed in as a value when the
        // dialog is made: a call through a var property, which the lint
        // cannot type.
        if (!operation.busy)
            submit(operation, field.text) // qmllint disable type
    }

    Connections {
        target: dialog.operation
        function onFinished(ok, notice) {
            const shown = !ok && dialog.failureNotice.length > 0 ? dialog.failureNotice : notice
            if (shown.length > 0)
                SnackBar.show(shown)
            if (ok)
                dialog.done(true)
        }
    }

    TextField {
        id: field
        objectName: "nameField"
        width: parent.width
        text: dialog.text
        placeholderText: dialog.hint
        maximumLength: 32
        enabled: !dialog.operation.busy
        focus: true
        Component.onCompleted: forceActiveFocus()
        onAccepted: {
            if (dialog.enterSubmits)
                dialog.send()
        }
    }
    Label {
        textFormat: Text.PlainText
        visible: dialog.showCounter
        anchors.right: parent.right
        text: field.length + "/32"
        font.pixelSize: 12 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurfaceVariant
    }

    actions: [
        ZuvoTextButton {
            objectName: "cancelButton"
            text: "取消"
            enabled: !dialog.operation.busy
            onClicked: dialog.done(false)
        },
        ZuvoFilledButton {
            objectName: "submitButton"
            text: dialog.operation.busy ? dialog.verb + "中…" : dialog.verb
            enabled: !dialog.operation.busy
            onClicked: dialog.send()
        }
    ]
}
