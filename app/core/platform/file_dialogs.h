#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuvo {

// A labelled group of file extensions (without dots) offered by a dialog.
struct FileTypeGroup
{
    QString label;
    QStringList extensions;

    // "label (*.a *.b)"
    QString nameFilter() const;
};

// The platform's file open and save dialogs. Tests replace them through
// setPlatform().
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Local paths chosen in an open dialog; empty when cancelled.
    virtual QCoro::Task<QStringList> open(FileTypeGroup group, bool multiple) = 0;
    // The local path chosen in a save dialog; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> save(FileTypeGroup group, QString suggestedName)
        = 0;

    // The dialogs the application uses.
    static std::shared_ptr<FileDialogs> platform();
    static void setPlatform(std::shared_ptr<FileDialogs> dialogs);
};

} // namespace zuvo
