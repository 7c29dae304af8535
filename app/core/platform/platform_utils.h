#pragma once

#include "core/platform/file_dialogs.h"

#include <QByteArray>
#include <QList>
#include <stdexcept>

namespace zuvo {

// A file chosen in a dialog; callers read its bytes themselves.
struct PickedFile
{
    QString path;
    QString name;

    bool operator==(const PickedFile &) const = default;
};

// The chosen file could not be written.
class FileSaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// "图片": jpg, jpeg, png, gif, webp, bmp.
FileTypeGroup imageFileGroup();
// "视频": mp4, mov, mkv, webm, avi.
FileTypeGroup videoFileGroup();

// One picture, or none when cancelled.
QCoro::Task<std::optional<PickedFile>> pickImageFile(std::shared_ptr<FileDialogs> dialogs
                                                     = FileDialogs::platform());
// Several pictures; empty when cancelled.
QCoro::Task<QList<PickedFile>> pickImageFiles(std::shared_ptr<FileDialogs> dialogs
                                              = FileDialogs::platform());
// One video, or none when cancelled.
QCoro::Task<std::optional<PickedFile>> pickVideoFile(std::shared_ptr<FileDialogs> dialogs
                                                     = FileDialogs::platform());

// Asks where to save a picture, suggesting "zuvo_" + epoch milliseconds +
// extension (given with its dot, ".png"), and writes the bytes there,
// replacing any file. The path, or none when cancelled (nothing written).
// Throws FileSaveError when the file cannot be written.
QCoro::Task<std::optional<QString>> saveImageToDisk(QByteArray bytes, QString extension,
                                                    std::shared_ptr<FileDialogs> dialogs
                                                    = FileDialogs::platform());

} // namespace zuvo
