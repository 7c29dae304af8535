import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The composer's bar: the reply or edit banner, the pending attachments,
// then the attach button, the text field and the send or record button.
// Enter sends; Shift+Enter starts a new line; Ctrl/Meta+V pastes a picture
// as an attachment, or text.
Rectangle {
    id: bar

    required property ChatComposer composer
    required property ChatAttachments attachments
    required property VoiceRecording voice
    // The record button stands in for send while there is nothing to send.
    readonly property bool showsRecord: composer.canSend && composer.mode !== ChatComposer.Edit
                                        && field.text.trim().length === 0
                                        && strip.count === 0 && !attachments.uploading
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
        function onEmojiChosen(emoji) {
            bar.composer.insertEmoji(emoji, field.cursorPosition);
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

        AttachmentStrip {
            id: strip
            objectName: "attachmentStrip"
            Layout.fillWidth: true
            implicitHeight: 56
            visible: count > 0 || bar.attachments.uploading
            spacing: 8
            clip: true
            attachments: bar.attachments

            delegate: Rectangle {
                id: tile
                required property int index
                required property string attachmentId
                required property string localPath
                required property url localUrl
                required property bool isImage
                required property bool isVideo

                objectName: "pendingAttachment"
                width: 52
                height: 52
                y: 2
                radius: 8
                color: ZuvoTheme.surfaceContainerHighest
                clip: true

                Image {
                    id: localPicture
                    anchors.fill: parent
                    visible: tile.isImage && tile.localPath.length > 0
                    source: visible ? tile.localUrl : ""
                    sourceSize.width: 104
                    sourceSize.height: 104
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                CachedImage {
                    id: remotePicture
                    anchors.fill: parent
                    visible: tile.isImage && tile.localPath.length === 0
                    url: visible && AppState ? AppState.instanceConfig.fileUrl("attachments",
                                                                               tile.attachmentId)
                                             : ""
                    sourceSize.width: 104
                    sourceSize.height: 104
                    fillMode: Image.PreserveAspectCrop
                }
                ZuvoIcon {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: !tile.isImage || (localPicture.visible
                                               ? localPicture.status === Image.Error
                                               : remotePicture.status === Image.Error)
                    name: tile.isImage ? "image" : tile.isVideo ? "videocam" : "insert_drive_file"
                    color: ZuvoTheme.onSurfaceVariant
                }
                Rectangle {
                    objectName: "removeAttachment"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 2
                    width: 18
                    height: 18
                    radius: 9
                    color: "#99000000"

                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        name: "close"
                        color: "white"
                    }
                    TapHandler {
                        onTapped: (tile.ListView.view as AttachmentStrip).attachments.remove(tile.index)
                    }
                }
            }
            footer: Item {
                id: uploadingSlot
                readonly property bool uploading: (ListView.view as AttachmentStrip).attachments.uploading
                width: uploading ? 60 : 0
                height: 56

                Rectangle {
                    objectName: "uploadingTile"
                    visible: uploadingSlot.uploading
                    x: 8
                    y: 2
                    width: 52
                    height: 52
                    radius: 8
                    color: ZuvoTheme.surfaceContainerHighest

                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        running: parent.visible
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            RoundButton {
                objectName: "attachButton"
                implicitWidth: 40
                implicitHeight: 40
                enabled: bar.composer.canSend
                onClicked: {
                    if (!bar.attachments.uploading)
                        picker.open();
                }
                contentItem: ZuvoIcon {
                    name: "add"
                    color: ZuvoTheme.onSurfaceVariant
                }
                background: Rectangle {
                    radius: 20
                    color: ZuvoTheme.surfaceContainerHighest
                    opacity: parent.enabled ? 1 : 0.38
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.min(field.implicitHeight, 5 * field.font.pixelSize * 1.45 + 20)
                radius: 20
                color: ZuvoTheme.surfaceContainerHighest

                // Opens the emoji picker; the chosen emoji goes in at the caret.
                ToolButton {
                    id: emojiButton
                    objectName: "emojiButton"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: (40 - height) / 2
                    implicitWidth: 36
                    implicitHeight: 36
                    padding: 6
                    enabled: bar.composer.canSend
                    onClicked: bar.composer.pickEmoji(bar)
                    contentItem: ZuvoIcon {
                        name: "mood"
                        color: ZuvoTheme.onSurfaceVariant
                        opacity: emojiButton.enabled ? 1 : 0.38
                    }
                }

                ScrollView {
                    anchors.fill: parent
                    anchors.leftMargin: emojiButton.width

                    TextArea {
                        id: field
                        objectName: "composerField"
                        enabled: bar.composer.canSend
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        selectByMouse: true
                        leftPadding: 6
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
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_V && !event.isAutoRepeat
                                && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
                                bar.attachments.paste(field.selectionStart, field.selectionEnd);
                                event.accepted = true;
                            }
                        }
                    }
                }
            }

            RoundButton {
                objectName: "recordButton"
                visible: bar.showsRecord || bar.voice.recording
                implicitWidth: 48
                implicitHeight: 48
                onClicked: bar.voice.recording ? bar.voice.stop() : bar.voice.start()
                contentItem: ZuvoIcon {
                    name: bar.voice.recording ? "stop" : "mic"
                    color: bar.voice.recording ? ZuvoTheme.onError : ZuvoTheme.onPrimary
                }
                background: Rectangle {
                    radius: 24
                    color: bar.voice.recording ? ZuvoTheme.error : ZuvoTheme.primary
                }
            }

            RoundButton {
                objectName: "sendButton"
                visible: !bar.showsRecord && !bar.voice.recording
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

    AttachmentPickerSheet {
        id: picker
        onFinished: result => {
            if (result === "images")
                bar.attachments.pickImages();
            else if (result === "video")
                bar.attachments.pickVideo();
        }
    }
}
