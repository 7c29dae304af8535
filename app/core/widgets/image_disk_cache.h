#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>

namespace zuvo {

// Downloaded pictures kept on disk as they came (encoded), so that a picture
// seen once is shown again without a request, at any size. A file is named
// after the SHA-256 of its address, so no outside text becomes a path. The
// folder is bounded in bytes; the least recently used files go first.
//
// The calls block on the disk: they belong on worker threads, and any
// thread may make them.
class ImageDiskCache
{
public:
    static constexpr qint64 defaultMaxBytes = 256LL * 1024 * 1024;

    ImageDiskCache(QString folder, qint64 maxBytes);

    // The application's cache: "pictures" in the platform's cache folder.
    static std::shared_ptr<ImageDiskCache> shared();

    QString folder() const { return m_folder; }
    qint64 maxBytes() const { return m_maxBytes; }
    QString filePath(const QString &url) const;

    // The bytes kept for url, or none; a hit counts as a use.
    QByteArray read(const QString &url) const;
    // Keeps the bytes (replacing older ones) and then drops the least
    // recently used files above the bound; false when nothing was kept.
    bool write(const QString &url, const QByteArray &bytes);
    void remove(const QString &url);

private:
    void trim();

    const QString m_folder;
    const qint64 m_maxBytes;
    // One writer at a time, so that two trims do not count each other's files.
    QMutex m_writing;
};

} // namespace zuvo
