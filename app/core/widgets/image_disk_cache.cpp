/*
 * Stores encoded pictures as files named by a hash of their address. Reading refreshes a file's
 * modification time, and each write ends with a trim that uses those times to pick what to delete.
 */
#include "core/widgets/image_disk_cache.h"

#include "core/storage/file_saver.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zuvo {

namespace {

// trim() recognises cache files by this length alone, so it must match the names filePath()
// produces: 32 digest bytes as 64 hex digits.
constexpr int fileNameLength = 64; // hex SHA-256

} // namespace

ImageDiskCache::ImageDiskCache(QString folder, qint64 maxBytes)
    : m_folder(std::move(folder)), m_maxBytes(maxBytes)
{ }

std::shared_ptr<ImageDiskCache> ImageDiskCache::shared()
{
    static const auto cache = std::make_shared<ImageDiskCache>(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + QStringLiteral("/pictures"),
        defaultMaxBytes);
    return cache;
}

QString ImageDiskCache::filePath(const QString &url) const
{
    return m_folder + QLatin1Char('/')
        + QString::fromLatin1(
               QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray ImageDiskCache::read(const QString &url) const
{
    QFile file(filePath(url));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The modification time is the last use: the trim drops the oldest.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return bytes;
}

bool ImageDiskCache::write(const QString &url, const QByteArray &bytes)
{
    // Empty data is refused because read() returns empty bytes for a miss.
    if (bytes.isEmpty() || bytes.size() > m_maxBytes)
        return false;
    // Held through the trim, so saving and measuring the folder form one step among writers.
    const QMutexLocker lock(&m_writing);
    if (!QDir().mkpath(m_folder) || !saveFile(filePath(url), bytes))
        return false;
    trim();
    return true;
}

void ImageDiskCache::remove(const QString &url)
{
    QFile::remove(filePath(url));
}

void ImageDiskCache::trim()
{
    // Newest first; files of other names (a save in progress) are left alone.
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Time);
    qint64 kept = 0;
    for (const QFileInfo &file : files) {
        if (file.fileName().size() != fileNameLength)
            continue;
        // The sum includes deleted files: with a bound of 100 and sizes 40, 50, 30, 5, it reaches
        // 120 at the third, so the last two go.
        kept += file.size();
        if (kept > m_maxBytes)
            QFile::remove(file.filePath());
    }
}

} // namespace zuvo
