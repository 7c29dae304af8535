/*
 * Keeps decoded pictures in a QCache that bounds their bytes, beside a list of keys in order of
 * use that bounds their number. Lookups and inserts move a key to the back of the list, and trim()
 * then brings both structures into line. The shared instance is created on demand and handed to
 * each QML engine along with an image provider.
 */
#include "core/widgets/image_cache.h"

#include "config/built_in_settings.h"
#include "core/widgets/cached_image_provider.h"
#include "core/widgets/image_disk_cache.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace zuvo {

namespace {

// Turns null when the application deletes the cache, so no dangling pointer is left behind.
QPointer<ImageCache> sharedCache;

// Costs are at least 1, so even a byte bound of 0 gives QCache a positive maximum; insert() still
// compares with the real bound.
qsizetype costOf(qint64 bytes)
{
    return qsizetype(std::max<qint64>(bytes, 1));
}

} // namespace

ImageCache::ImageCache(int maxPictures, qint64 maxBytes, QObject *parent)
    : QObject(parent), m_maxPictures(maxPictures), m_maxBytes(maxBytes), m_images(costOf(maxBytes))
{ }

ImageCache *ImageCache::shared()
{
    if (!sharedCache) {
        sharedCache
            = new ImageCache(defaultMaxPictures, defaultMaxBytes, QCoreApplication::instance());
        sharedCache->setPinnedSha256(settings::pinnedCertificateSha256());
    }
    return sharedCache;
}

ImageCache *ImageCache::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    ImageCache *cache = shared();
    // Views reach the cache through the provider: every engine that uses
    // the cache gets one.
    if (qmlEngine && !qmlEngine->imageProvider(QLatin1String(providerId)))
        qmlEngine->addImageProvider(QLatin1String(providerId),
                                    new CachedImageProvider(cache, ImageDiskCache::shared()));
    // The cache is shared between engines, so none of them may delete it.
    QJSEngine::setObjectOwnership(cache, QJSEngine::CppOwnership);
    return cache;
}

void ImageCache::setLimits(int maxPictures, qint64 maxBytes)
{
    m_maxPictures = maxPictures;
    m_maxBytes = maxBytes;
    m_images.setMaxCost(costOf(maxBytes));
    trim();
    emit changed();
}

QImage ImageCache::find(const QString &key)
{
    const QImage *image = m_images.object(key); // moves it to the front of QCache's order
    if (!image)
        return {};
    touch(key);
    // Returns an implicitly shared copy, which stays valid after QCache deletes its own object.
    return *image;
}

void ImageCache::insert(const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    const qint64 bytes = image.sizeInBytes();
    if (bytes > m_maxBytes || m_maxPictures <= 0) {
        // A rejected picture also removes the older one under its key, so find() cannot return
        // outdated content.
        m_images.remove(key);
        trim();
        emit changed();
        return;
    }
    // QCache takes ownership and may evict other pictures here, hence the trim() below.
    m_images.insert(key, new QImage(image), costOf(bytes));
    touch(key);
    trim();
    emit changed();
}

void ImageCache::clear()
{
    m_images.clear();
    m_order.clear();
    m_positions.clear();
    emit changed();
}

QUrl ImageCache::sourceUrl(const QString &url)
{
    if (url.isEmpty())
        return {};
    // Encoding turns "/" into %2F and "?" into %3F, so the whole address remains one id.
    return QUrl(QStringLiteral("image://") + QLatin1String(providerId) + QLatin1Char('/')
                + QString::fromLatin1(QUrl::toPercentEncoding(url)));
}

// Moves the key to the back, or adds it. The stored list iterators make this constant time and
// stay valid while other keys move.
void ImageCache::touch(const QString &key)
{
    if (const auto found = m_positions.constFind(key); found != m_positions.constEnd())
        m_order.erase(found.value());
    m_order.push_back(key);
    m_positions.insert(key, std::prev(m_order.end()));
}

void ImageCache::trim()
{
    // Forget the keys that QCache dropped for the byte bound.
    for (auto it = m_order.begin(); it != m_order.end();) {
        // contains() does not count as a use, so this walk leaves QCache's order alone.
        if (m_images.contains(*it)) {
            ++it;
        } else {
            m_positions.remove(*it);
            it = m_order.erase(it);
        }
    }
    // With a bound of 2 and keys a, b, c, the front key a goes.
    while (m_order.size() > std::size_t(std::max(m_maxPictures, 0))) {
        m_images.remove(m_order.front());
        m_positions.remove(m_order.front());
        m_order.pop_front();
    }
}

} // namespace zuvo
