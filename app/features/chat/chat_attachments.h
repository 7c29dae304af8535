#pragma once

#include "features/chat/pending_attachments_model.h"
#include "features/chat/temporary_files.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class ChatViewState;

// The files of a chat view's next message: picked pictures or a video,
// dropped files and pasted pictures are uploaded at once, one by one, and
// become pending attachments that the composer sends with the next message.
// An upload belongs to the channel it started in: one that ends after a
// switch is dropped.
class ChatAttachments : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its attachments")
    Q_PROPERTY(zuvo::PendingAttachmentsModel *pending READ pending CONSTANT)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(bool dragOver READ dragOver WRITE setDragOver NOTIFY dragOverChanged)

public:
    ChatAttachments(ChatViewState &view, QObject *parent = nullptr);

    PendingAttachmentsModel *pending() const { return m_pending; }
    bool uploading() const { return m_uploading; }
    bool pasting() const { return m_pasting; }
    bool dragOver() const { return m_dragOver; }
    void setDragOver(bool dragOver);
    TemporaryFiles &temporaryFiles() { return m_temporary; }

    // "图片": several pictures; "视频": one video. Ignored while uploading.
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void pickVideo();
    // Dropped files, uploaded one after another; ignored while uploading.
    Q_INVOKABLE void dropFiles(const QList<QUrl> &urls);
    // Ctrl/Meta+V: a picture on the clipboard is uploaded as a PNG, else its
    // text replaces the composer's selection (start..end).
    Q_INVOKABLE void paste(int selectionStart, int selectionEnd);
    // The close button of a pending attachment; the server keeps the file.
    Q_INVOKABLE void remove(int row);

    QCoro::Task<void> pickImagesNow();
    QCoro::Task<void> dropFilesNow(QList<QUrl> urls);
    QCoro::Task<void> pasteNow(int selectionStart, int selectionEnd);

    // Uploads one file and on success adds it to the pending attachments.
    // With manageState it sets and clears `uploading` itself.
    QCoro::Task<void> upload(QString path, QString name, QString contentType,
                             bool manageState = true);
    // Hands the pending attachments to a send, emptying the list.
    QList<StoatAttachment> takeForSend() { return m_pending->takeAll(); }
    // A refused message's attachments wait for the next send again.
    void putBack(const QList<StoatAttachment> &attachments) { m_pending->prepend(attachments); }
    // What a sent message carried is no longer needed on this device.
    void sent(const QList<StoatAttachment> &attachments);
    // A channel switch: nothing of the old channel's next message is kept.
    void resetForChannel();
    void setUploading(bool uploading);

signals:
    void uploadingChanged();
    void dragOverChanged();

private:
    // A picture on the clipboard, uploaded as a PNG; false when there is
    // none or it cannot be written.
    QCoro::Task<bool> pastePicture();

    ChatViewState &m_view;
    PendingAttachmentsModel *m_pending;
    TemporaryFiles m_temporary;
    bool m_uploading = false;
    bool m_pasting = false;
    bool m_dragOver = false;
};

} // namespace zuvo
