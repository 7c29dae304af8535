/*
 * Hands out unique paths in the temporary folder and deletes the files behind them, on release or
 * at the latest on destruction.
 */
#include "features/chat/temporary_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace zuvo {

TemporaryFiles::~TemporaryFiles()
{
    for (const QString &path : std::as_const(m_paths))
        QFile::remove(path);
}

QString TemporaryFiles::newPath(const QString &prefix, const QString &suffix)
{
    const QString folder = QDir::tempPath();
    qint64 time = QDateTime::currentMSecsSinceEpoch();
    QString path;
    do {
        // The number moves on after a clash: if 1000 is taken, 1001 is tried next.
        path = folder + u'/' + prefix + QString::number(time++) + suffix;
    } while (m_paths.contains(path) || QFile::exists(path));
    m_paths.insert(path);
    return path;
}

void TemporaryFiles::release(const QString &path)
{
    if (m_paths.remove(path))
        QFile::remove(path);
}

} // namespace zuvo
