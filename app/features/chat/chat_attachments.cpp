/*
 * Turns picked, dropped and pasted files into uploads and looks after their local files until
 * nothing needs them. The sources all end in upload, which appends a successful file to the
 * pending model; from there the composer takes the list for a send, and then calls sent or
 * putBack. Batches hold the uploading flag over their whole loop and tell upload to leave it
 * alone, while single files let upload manage it. The view can close during any await, so each
 * coroutine keeps a QPointer to this object and checks it before going on.
 */
#include "features/chat/chat_attachments.h"

#include "core/async/worker.h"
#include "core/platform/platform_utils.h"
#include "features/chat/attachment_names.h"
#include "features/chat/chat_composer.h"
#include "features/chat/chat_view_state.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

ChatAttachments::ChatAttachments(ChatViewState &view, QObject *parent)
    : QObject(parent), m_view(view), m_pending(new PendingAttachmentsModel(this))
{ }

void ChatAttachments::setUploading(bool uploading)
{
    if (uploading != m_uploading) {
        m_uploading = uploading;
        emit uploadingChanged();
    }
}

void ChatAttachments::setDragOver(bool dragOver)
{
    if (dragOver != m_dragOver) {
        m_dragOver = dragOver;
        emit dragOverChanged();
    }
}

void ChatAttachments::pickImages()
{
    fireAndForget(pickImagesNow());
}

QCoro::Task<void> ChatAttachments::pickImagesNow()
{
    if (m_uploading)
        co_return;
    QPointer<ChatAttachments> self(this);
    const QList<PickedFile> files = co_await pickImageFiles();
    if (!self || files.isEmpty())
        co_return;
    // Set only after the picker has returned files, so a cancelled choice never shows as an
    // upload.
    setUploading(true);
    for (const PickedFile &file : files) {
        // Passing false keeps the flag up between files; otherwise it would drop after the first
        // one and let another batch start in the middle.
        co_await upload(file.path, file.name, u"image/*"_s, false);
        if (!self)
            co_return;
    }
    setUploading(false);
}

void ChatAttachments::pickVideo()
{
    if (m_uploading)
        return;
    QPointer<ChatAttachments> self(this);
    // The pointer is a parameter, not a capture: the lambda object dies at the end of this
    // statement, while parameters are kept in the coroutine's own frame across its awaits.
    fireAndForget([](QPointer<ChatAttachments> self) -> QCoro::Task<void> {
        const std::optional<PickedFile> file = co_await pickVideoFile();
        if (self && file)
            co_await self->upload(file->path, file->name, u"video/*"_s);
    }(self));
}

void ChatAttachments::dropFiles(const QList<QUrl> &urls)
{
    fireAndForget(dropFilesNow(urls));
}

QCoro::Task<void> ChatAttachments::dropFilesNow(QList<QUrl> urls)
{
    // Comes before the checks, so the drop highlight goes away even when the drop itself is
    // ignored.
    setDragOver(false);
    if (urls.isEmpty() || m_uploading)
        co_return;
    QPointer<ChatAttachments> self(this);
    setUploading(true);
    for (const QUrl &url : std::as_const(urls)) {
        // Only files of this device; the name is the file's own, never a path.
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (path.isEmpty())
            continue;
        const QString name = QFileInfo(path).fileName();
        co_await upload(path, name, contentTypeForName(name), false);
        if (!self)
            co_return;
    }
    setUploading(false);
}

void ChatAttachments::paste(int selectionStart, int selectionEnd)
{
    fireAndForget(pasteNow(selectionStart, selectionEnd));
}

QCoro::Task<void> ChatAttachments::pasteNow(int selectionStart, int selectionEnd)
{
    if (m_pasting)
        co_return;
    // Stays set until the picture's upload has ended, so repeated key presses do not add the same
    // picture several times.
    m_pasting = true;
    QPointer<ChatAttachments> self(this);
    const bool pasted = co_await pastePicture();
    if (!self)
        co_return;
    if (!pasted) {
        // Reached when the clipboard holds no picture or the picture could not be written.
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            m_view.composer()->insertText(text, selectionStart, selectionEnd);
    }
    m_pasting = false;
}

QCoro::Task<bool> ChatAttachments::pastePicture()
{
    // The clipboard belongs to the GUI thread, so the image is taken here and only the PNG
    // encoding goes to the worker.
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        co_return false;
    QPointer<ChatAttachments> self(this);
    const QString path = m_temporary.newPath(u"paste_"_s, u".png"_s);
    const QString name = QFileInfo(path).fileName();
    const QString type = u"image/png"_s;
    // Named and moved: GCC 12 destroys a capturing lambda that is a
    // temporary of a co_await expression twice.
    auto encode = [image, path] {
        return image.save(path, "PNG");
    };
    QCoro::Task<bool> encoding = onWorker(std::move(encode));
    const bool written = co_await std::move(encoding);
    if (!self)
        co_return true;
    if (!written) {
        m_temporary.release(path);
        co_return false;
    }
    co_await upload(path, name, type);
    // True even if the upload failed: upload has shown its own notice, and false would make
    // pasteNow insert the clipboard text as well.
    co_return true;
}

QCoro::Task<void> ChatAttachments::upload(QString path, QString name, QString contentType,
                                          bool manageState)
{
    QPointer<ChatAttachments> self(this);
    QPointer<AppState> session = m_view.session();
    if (!session)
        co_return;
    // Remembered before the await, to be compared with the view's channel once the upload ends.
    const QString channel = m_view.channelId();
    if (manageState)
        setUploading(true);
    try {
        const QString id = co_await session->stoatClient()->uploadAttachment(path, name);
        if (self && self->m_view.channelId() == channel) {
            StoatAttachment::Fields fields;
            fields.id = id;
            fields.filename = name;
            fields.contentType = contentType;
            // Keeps the local file tied to the attachment, so that remove, sent or a channel
            // switch can release it later.
            fields.localPath = path;
            self->m_pending->append(StoatAttachment(std::move(fields)));
        } else if (self) {
            // The channel changed meanwhile: no attachment will hold this path, so it is released
            // here.
            self->m_temporary.release(path);
        }
    } catch (...) {
        if (self) {
            self->m_temporary.release(path);
            emit self->m_view.notice(name + u" 上传失败"_s, false, ChatViewState::noticeMs);
        }
    }
    if (self && manageState)
        self->setUploading(false);
}

void ChatAttachments::remove(int row)
{
    if (row < 0 || row >= m_pending->rowCount())
        return;
    // Read before the row is removed, since the attachment is no longer in the list afterwards.
    const std::optional<QString> path = m_pending->attachments().at(row).localPath();
    m_pending->removeAt(row);
    if (path)
        m_temporary.release(*path);
}

void ChatAttachments::sent(const QList<StoatAttachment> &attachments)
{
    for (const StoatAttachment &attachment : attachments) {
        if (attachment.localPath())
            m_temporary.release(*attachment.localPath());
    }
}

void ChatAttachments::resetForChannel()
{
    // Not a send: sent is reused here because it releases the local file of each attachment it is
    // given.
    sent(m_pending->takeAll());
    setUploading(false);
    setDragOver(false);
}

} // namespace zuvo
