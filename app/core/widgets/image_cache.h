#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <list>

class QJSEngine;
class QQmlEngine;

namespace zuvo {

// The decoded pictures of the whole application (avatars, icons,
// attachments), bounded both in number and in bytes; the least recently
// used picture goes first when either bound is passed. Views show pictures
// through the "cached" image provider (sourceFor), which fills this cache.
// Lives on the UI thread.
class ImageCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    static constexpr int defaultMaxPictures = 300;
    static constexpr qint64 defaultMaxBytes = 64LL * 1024 * 1024;
    // The name the provider is installed under in every engine.
    static constexpr auto providerId = "cached";

    // Not default-constructible, so that QML takes the shared instance.
    ImageCache(int maxPictures, qint64 maxBytes, QObject *parent = nullptr);

    // The process-wide cache (created on first use, owned by the application).
    static ImageCache *shared();
    // QML's instance: the shared cache; installs the provider in the engine.
    static ImageCache *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    void setLimits(int maxPictures, qint64 maxBytes);
    int maxPictures() const { return m_maxPictures; }
    qint64 maxBytes() const { return m_maxBytes; }

    // The picture under the key, or a null image; a hit counts as a use.
    QImage find(const QString &key);
    bool contains(const QString &key) const { return m_images.contains(key); }
    // A picture larger than the byte bound is not kept.
    void insert(const QString &key, const QImage &image);
    // Drops every picture.
    Q_INVOKABLE void clear();

    // The certificate digest that picture downloads admit: the session's,
    // so that pictures reach the same server as its requests.
    const QByteArray &pinnedSha256() const { return m_pinnedSha256; }
    void setPinnedSha256(const QByteArray &digest) { m_pinnedSha256 = digest; }

    int count() const { return int(m_images.size()); }
    qint64 totalBytes() const { return m_images.totalCost(); }

    // The source a QML Image uses to show the picture at url through this
    // cache (the address travels percent-encoded as the provider's id).
    static QUrl sourceUrl(const QString &url);
    Q_INVOKABLE QUrl sourceFor(const QString &url) const { return sourceUrl(url); }

signals:
    void changed();

private:
    void touch(const QString &key);
    void trim();

    int m_maxPictures;
    qint64 m_maxBytes;
    // Bounds the bytes; it drops its least recently used pictures itself.
    QCache<QString, QImage> m_images;
    // The same keys, most recently used last, for the bound on the number
    // (keys that QCache dropped are pruned from the front).
    std::list<QString> m_order;
    QHash<QString, std::list<QString>::iterator> m_positions;
    QByteArray m_pinnedSha256;
};

} // namespace zuvo
