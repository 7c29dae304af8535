/*
 * Fetches a message's pictures and either saves them to disk or puts the first on the clipboard.
 * saveAll and copyFirst start by narrowing the attachments to images; saveAll then runs saveOne
 * for each, while copyFirst gets the bytes, decodes them on a worker and sets the clipboard. The
 * session and the notices come from the view state, which is held by reference and has to outlive
 * this object. This object may itself be destroyed during a co_await, so the coroutines hold a
 * QPointer to it and check that before using members again.
 */
#include "features/chat/message_pictures.h"

#include "core/async/worker.h"
#include "core/platform/platform_utils.h"
#include "features/chat/attachment_names.h"
#include "features/chat/chat_view_state.h"
#include "features/chat/file_download.h"
#include "state/app_state.h"

#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

QList<StoatAttachment> picturesOf(const StoatMessage &message)
{
    QList<StoatAttachment> pictures;
    for (const StoatAttachment &attachment : message.attachments()) {
        if (attachment.isImage())
            pictures.append(attachment);
    }
    return pictures;
}

// The first frame, whatever the file's name says: the reader goes by the
// bytes.
QImage firstFrame(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A failed read gives a null image, which copyFirst tests for.
    return reader.read();
}

} // namespace

MessagePictures::MessagePictures(ChatViewState &view, QObject *parent)
    : QObject(parent), m_view(view)
{ }

QString MessagePictures::urlOf(const StoatAttachment &attachment) const
{
    // The URL is empty without a session; saveOne and copyFirst both stop on a missing session
    // before they download.
    AppState *session = m_view.session();
    return session ? session->instanceConfig().fileUrl(u"attachments"_s, attachment.id())
                   : QString();
}

// The message is a copy, so it stays valid across the awaits whatever happens to the caller's.
QCoro::Task<void> MessagePictures::saveAll(StoatMessage message)
{
    const QList<StoatAttachment> pictures = picturesOf(message);
    if (pictures.size() == 1) {
        co_await saveOne(urlOf(pictures.first()), pictures.first().filename(), true);
        co_return;
    }
    QPointer<MessagePictures> self(this);
    int saved = 0;
    for (const StoatAttachment &picture : pictures) {
        if (co_await saveOne(urlOf(picture), picture.filename(), false))
            ++saved;
        // A save can take long enough for this object to go. urlOf and m_view need it, so the
        // remaining pictures are then dropped without a summary.
        if (!self)
            co_return;
    }
    // With no pictures, 0 saved would equal a count of 0 and announce that all were saved.
    if (pictures.isEmpty())
        co_return;
    const int count = int(pictures.size());
    // A save that ended without a path counts as not saved, just like a failed download: two files
    // from three pictures read "2/3".
    emit m_view.notice(saved == count ? u"已保存全部 %1 张图片"_s.arg(count)
                                      : u"保存完成 %1/%2 张"_s.arg(saved).arg(count),
                       false, ChatViewState::noticeMs);
}

QCoro::Task<bool> MessagePictures::saveOne(QString url, QString fileName, bool notices)
{
    QPointer<MessagePictures> self(this);
    AppState *session = m_view.session();
    if (!session)
        co_return false;
    // Holds the guarded pointer by value: once this object is gone the notices are dropped, but
    // the save still runs on and returns its result.
    const auto notify = [self, notices](const QString &text) {
        if (self && notices)
            emit self->m_view.notice(text, false, ChatViewState::noticeMs);
    };
    try {
        const QByteArray bytes = co_await downloadFile(*session->stoatClient(), url);
        if (bytes.isEmpty()) {
            notify(u"图片下载失败"_s);
            co_return false;
        }
        const std::optional<QString> path
            = co_await saveImageToDisk(bytes, sniffImageExtension(bytes, fileName));
        // No path means no file was written, and it is not treated as an error, so no notice is
        // shown.
        if (!path)
            co_return false;
        notify(u"已保存到 "_s + *path);
        co_return true;
    } catch (...) {
        // Errors from the download and from the save both end here, so one bad picture does not
        // stop the loop in saveAll.
        notify(u"保存失败，请稍后重试"_s);
        co_return false;
    }
}

QCoro::Task<void> MessagePictures::copyFirst(StoatMessage message)
{
    const QList<StoatAttachment> pictures = picturesOf(message);
    AppState *session = m_view.session();
    if (pictures.isEmpty() || !session)
        co_return;
    QPointer<MessagePictures> self(this);
    const StoatAttachment &picture = pictures.first();
    QByteArray bytes;
    const QString localPath = picture.localPath().value_or(QString());
    if (!localPath.isEmpty() && QFile::exists(localPath)) {
        // A file that exists but cannot be opened gives empty bytes. These skip the download and
        // end in the notice for a failed decode.
        auto read = [localPath] {
            QFile file(localPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QCoro::Task<QByteArray> reading = onWorker(std::move(read));
        bytes = co_await std::move(reading);
    } else {
        // Kept in memory only: no downloaded copy is left behind.
        try {
            bytes = co_await downloadFile(*session->stoatClient(), urlOf(picture));
        } catch (...) {
            // An exception becomes empty bytes, so it shares the notice below with a download that
            // brought nothing.
            bytes.clear();
        }
        if (bytes.isEmpty()) {
            if (self)
                emit self->m_view.notice(u"图片下载失败，无法复制"_s, false,
                                         ChatViewState::noticeMs);
            co_return;
        }
    }
    auto decode = [bytes] {
        return firstFrame(bytes);
    };
    QCoro::Task<QImage> decoding = onWorker(std::move(decode));
    const QImage image = co_await std::move(decoding);
    // Nothing on the way here from the first await needed this object, but the notices below do.
    // If it is gone, the clipboard is left as it was.
    if (!self)
        co_return;
    if (image.isNull()) {
        qDebug().noquote() << u"[clipboard] 图片无法解码: "_s + picture.filename();
        emit m_view.notice(u"复制图片失败"_s, false, ChatViewState::noticeMs);
        co_return;
    }
    QGuiApplication::clipboard()->setImage(image);
    emit m_view.notice(u"图片已复制到剪贴板"_s, false, ChatViewState::copiedNoticeMs);
}

} // namespace zuvo
