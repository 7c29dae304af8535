import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The composer's bar: the reply or edit banner, then the text field and the
// send button. Enter sends; Shift+Enter starts a new line.
Rectangle {
    id: bar

    required property ChatComposer composer
    // The caret when the selection is collapsed, else -1.
    readonly property int caret: field.selectionStart === field.selectionEnd ? field.cursorPosition
                                                                               : -1
    property bool applying: false

    implicitHeight: column.implicitHeight + 16
    color: ZuvoTheme.surface

    Connections {
        target: bar.composer
        function onInputReplaced(text, caret) {
            bar.applying = true;
            field.text = text;
            field.cursorPosition = caret;
            bar.applying = false;
        }
        function onFocusRequested() {
            field.forceActiveFocus();
        }
    }

    ColumnLayout {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 6

        RowLayout {
            objectName: "composeBanner"
            Layout.fillWidth: true
            visible: bar.composer.mode !== ChatComposer.Normal
            spacing: 8

            ZuvoIcon {
                implicitWidth: 18
                implicitHeight: 18
                name: bar.composer.mode === ChatComposer.Edit ? "edit" : "reply"
                color: ZuvoTheme.primary
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 13 * ZuvoTheme.fontScale
                text: bar.composer.mode === ChatComposer.Edit
                      ? "正在编辑消息"
                      : "回复 @" + bar.composer.replyName + "：" + bar.composer.replyPreview
            }
            ToolButton {
                objectName: "cancelCompose"
                implicitWidth: 28
                implicitHeight: 28
                onClicked: bar.composer.cancelCompose()
                contentItem: ZuvoIcon {
                    name: "close"
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.min(field.implicitHeight, 5 * field.font.pixelSize * 1.45 + 20)
                radius: 20
                color: ZuvoTheme.surfaceContainerHighest

                ScrollView {
                    anchors.fill: parent

                    TextArea {
                        id: field
                        objectName: "composerField"
                        enabled: bar.composer.canSend
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        selectByMouse: true
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 10
                        bottomPadding: 10
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                        placeholderText: bar.composer.canSend ? bar.composer.hintText
                                                              : bar.composer.disabledHint
                        placeholderTextColor: ZuvoTheme.onSurfaceVariant
                        background: null

                        onTextChanged: {
                            if (!bar.applying)
                                bar.composer.textEdited(text, bar.caret);
                        }
                        Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false;
                                return;
                            }
                            bar.composer.send();
                        }
                        Keys.onEnterPressed: bar.composer.send()
                    }
                }
            }

            RoundButton {
                objectName: "sendButton"
                implicitWidth: 44
                implicitHeight: 44
                enabled: bar.composer.canSend
                onClicked: bar.composer.send()
                contentItem: ZuvoIcon {
                    name: bar.composer.mode === ChatComposer.Edit ? "check" : "send"
                    color: ZuvoTheme.onPrimary
                }
                background: Rectangle {
                    radius: 22
                    color: ZuvoTheme.primary
                    opacity: parent.enabled ? 1 : 0.38
                }
            }
        }
    }
}
