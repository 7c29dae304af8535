#pragma once

#include "core/platform/file_dialogs.h"

#include <QPointer>

class QQmlEngine;

namespace zuvo {

// File dialogs through Qt Quick Dialogs: the platform's own dialog where Qt
// has one, else Qt Quick's. The application runs without Qt Widgets, so
// QFileDialog is not available.
class QuickFileDialogs final : public FileDialogs
{
public:
    // Without an engine, the dialogs get one of their own.
    explicit QuickFileDialogs(QQmlEngine *engine = nullptr);
    ~QuickFileDialogs() override;

    QCoro::Task<QStringList> open(FileTypeGroup group, bool multiple) override;
    QCoro::Task<std::optional<QString>> save(FileTypeGroup group, QString suggestedName) override;

    // The dialog on screen, if any.
    QObject *activeDialog() const { return m_active; }

    // The folder a save dialog opens in: preferred, made when missing (a
    // fresh profile has no picture folder yet); the home folder when it
    // cannot be made.
    static QString saveFolder(const QString &preferred);

    // Whether a dialog can be shown here at all; when not, every dialog ends
    // at once as cancelled.
    bool canShowDialogs();

private:
    QCoro::Task<QStringList> run(QObject *created);
    QObject *createDialog(int fileMode, const FileTypeGroup &group);

    std::unique_ptr<QQmlEngine> m_ownEngine;
    QPointer<QQmlEngine> m_engine;
    QPointer<QObject> m_active;
    bool m_fallbackChecked = false;
    bool m_fallbackAvailable = false;
};

} // namespace zuvo
