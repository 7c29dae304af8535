#pragma once

#include <QByteArray>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <memory>

class QNetworkAccessManager;
class QThreadPool;

namespace zuvo {

class ImageCache;
class ImageDiskCache;

// The "cached" image provider: the id is a percent-encoded picture address
// ("qrc:/…", "file:/…" or "https://…"); the decoded picture comes from the
// image cache, or is read, decoded and kept there. An HTTPS picture is read
// from the disk cache when it holds one, and otherwise downloaded (with the
// pinned-certificate rule, with the cache's digest as it is when the
// picture is asked for) and kept on disk. A requested size scales the
// picture down, keeping its shape; each size is kept apart in memory. Views
// set `cache: false` on their Image so that Qt Quick keeps no second,
// unbounded copy.
//
// The engine asks from its loader thread. The memory cache and the network
// are used on the UI thread; reading files and decoding run on the
// provider's worker threads, and only the decoded picture comes back.
class CachedImageProvider : public QQuickAsyncImageProvider
{
public:
    CachedImageProvider(ImageCache *cache, std::shared_ptr<ImageDiskCache> diskCache);
    ~CachedImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    // The cache key of a picture at a requested size.
    static QString cacheKey(const QString &url, const QSize &requestedSize);

    // Pictures asked for and not yet handed over. Qt Quick 6.4 can crash
    // when its engine goes while one is still on its way, so whoever tears
    // an engine down early (tests) lets them finish first.
    static int unfinishedCount();

private:
    QPointer<ImageCache> m_cache;
    std::shared_ptr<ImageDiskCache> m_diskCache;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Last, so that it is gone (its running work finished) before the rest.
    std::unique_ptr<QThreadPool> m_workers;
};

} // namespace zuvo
