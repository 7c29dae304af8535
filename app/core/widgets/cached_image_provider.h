#pragma once

#include <QByteArray>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <memory>

class QNetworkAccessManager;

namespace zuvo {

class ImageCache;

// The "cached" image provider: the id is a percent-encoded picture address
// ("qrc:/…", "file:/…" or "https://…"); the decoded picture comes from the
// image cache, or is read (HTTPS with the pinned-certificate rule), decoded
// and kept there. A requested size scales the picture down, keeping its
// shape; each size is kept apart. Views set `cache: false` on their Image so
// that Qt Quick keeps no second, unbounded copy.
//
// The engine asks from its loader thread; all work happens on the UI thread.
class CachedImageProvider : public QQuickAsyncImageProvider
{
public:
    explicit CachedImageProvider(ImageCache *cache, QByteArray pinnedSha256);
    ~CachedImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    // The cache key of a picture at a requested size.
    static QString cacheKey(const QString &url, const QSize &requestedSize);

private:
    QPointer<ImageCache> m_cache;
    QByteArray m_pinnedSha256;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace zuvo
