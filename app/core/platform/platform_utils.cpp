/*
 * Wraps the shared file dialogs in coroutines that pick pictures or videos and save a picture.
 * Each one awaits a dialog with a fixed file type group, then turns the returned paths into
 * PickedFile values or writes to the chosen path. The dialogs come from one process-wide slot,
 * filled on first use unless setPlatform has set it before.
 */
#include "core/platform/platform_utils.h"

#include "core/platform/quick_file_dialogs.h"
#include "core/storage/file_saver.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

std::shared_ptr<FileDialogs> &platformDialogs()
{
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

PickedFile pickedFile(const QString &path)
{
    return PickedFile { path, QFileInfo(path).fileName() };
}

} // namespace

QString FileTypeGroup::nameFilter() const
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(u"*."_s + extension);
    return label + u" ("_s + patterns.join(u' ') + u')';
}

std::shared_ptr<FileDialogs> FileDialogs::platform()
{
    std::shared_ptr<FileDialogs> &dialogs = platformDialogs();
    // Setting a null pointer therefore brings the default dialogs back on the next call.
    if (!dialogs)
        dialogs = std::make_shared<QuickFileDialogs>();
    return dialogs;
}

void FileDialogs::setPlatform(std::shared_ptr<FileDialogs> dialogs)
{
    // Affects later calls of platform() only; a picker already waiting keeps the dialogs it was
    // given.
    platformDialogs() = std::move(dialogs);
}

FileTypeGroup imageFileGroup()
{
    return FileTypeGroup { u"图片"_s,
                           { u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s } };
}

FileTypeGroup videoFileGroup()
{
    return FileTypeGroup { u"视频"_s, { u"mp4"_s, u"mov"_s, u"mkv"_s, u"webm"_s, u"avi"_s } };
}

// The pointer is taken by value so that the coroutine's frame keeps the dialogs alive while it is
// suspended.
QCoro::Task<std::optional<PickedFile>> pickImageFile(std::shared_ptr<FileDialogs> dialogs)
{
    const QStringList paths = co_await dialogs->open(imageFileGroup(), false);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return pickedFile(paths.first());
}

QCoro::Task<QList<PickedFile>> pickImageFiles(std::shared_ptr<FileDialogs> dialogs)
{
    const QStringList paths = co_await dialogs->open(imageFileGroup(), true);
    QList<PickedFile> files;
    for (const QString &path : paths)
        files.append(pickedFile(path));
    co_return files;
}

QCoro::Task<std::optional<PickedFile>> pickVideoFile(std::shared_ptr<FileDialogs> dialogs)
{
    const QStringList paths = co_await dialogs->open(videoFileGroup(), false);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return pickedFile(paths.first());
}

QCoro::Task<std::optional<QString>> saveImageToDisk(QByteArray bytes, QString extension,
                                                    std::shared_ptr<FileDialogs> dialogs)
{
    // The extension is appended unchanged, so ".png" at 1000 ms suggests "zuvo_1000.png".
    const QString suggestedName
        = u"zuvo_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + extension;
    const std::optional<QString> path = co_await dialogs->save(imageFileGroup(), suggestedName);
    if (!path)
        co_return std::nullopt;
    QString error;
    // Cancelling has already returned none above, so callers can tell it from a failed write,
    // which throws.
    if (!saveFile(*path, bytes, &error))
        throw FileSaveError("cannot write " + path->toStdString() + ": " + error.toStdString());
    co_return path;
}

} // namespace zuvo
