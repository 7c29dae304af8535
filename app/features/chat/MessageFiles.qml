import QtQuick
import Zuvo

// What follows a message's pictures, in the message's order: videos, voice
// messages and files. Each is loaded with what it shows given here, as ids
// of the row do not reach into the Repeater's delegate.
Column {
    id: files

    required property var session
    // Maps of kind, id and filename.
    required property var attachments

    visible: attachments.length > 0

    Repeater {
        model: files.attachments

        Loader {
            id: fileLoader
            required property var modelData
            readonly property MessageFiles owner: parent as MessageFiles

            Component.onCompleted: {
                const file = fileLoader.modelData;
                const owner = fileLoader.owner;
                if (file.kind === "audio") {
                    setSource("VoiceMessageBubble.qml", {
                        session: Qt.binding(() => owner.session),
                        url: Qt.binding(() => owner.session
                                        ? owner.session.instanceConfig.fileUrl("attachments", file.id)
                                        : ""),
                        filename: file.filename
                    });
                } else {
                    setSource("AttachmentChip.qml", {
                        session: Qt.binding(() => owner.session),
                        attachmentId: file.id,
                        filename: file.filename,
                        video: file.kind === "video"
                    });
                }
            }
        }
    }
}
