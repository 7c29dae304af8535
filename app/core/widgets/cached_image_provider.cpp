#include "core/widgets/cached_image_provider.h"

#include "core/net/certificate_pin.h"
#include "core/widgets/image_cache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

namespace zuvo {

namespace {

constexpr int downloadTimeoutMs = 15000;

QImage decode(QIODevice *device, const QSize &requestedSize, QString *error)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (requestedSize.isValid() && size.isValid()
        && (size.width() > requestedSize.width() || size.height() > requestedSize.height())) {
        reader.setScaledSize(size.scaled(requestedSize, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

class CachedImageResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    CachedImageResponse(QString url, QSize requestedSize, QPointer<ImageCache> cache,
                        QPointer<QNetworkAccessManager> network, QByteArray pinnedSha256)
        : m_url(std::move(url)),
          m_requestedSize(requestedSize),
          m_cache(std::move(cache)),
          m_network(std::move(network)),
          m_pinnedSha256(std::move(pinnedSha256))
    { }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override { return m_error; }

    // Runs on the UI thread.
    void start()
    {
        const QString key = CachedImageProvider::cacheKey(m_url, m_requestedSize);
        if (m_cache) {
            const QImage hit = m_cache->find(key);
            if (!hit.isNull()) {
                finish(hit, {});
                return;
            }
        }
        const QUrl url(m_url);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("https")) {
            download(url);
            return;
        }
        QString path;
        if (scheme == QLatin1String("qrc"))
            path = QLatin1Char(':') + url.path();
        else if (url.isLocalFile())
            path = url.toLocalFile();
        if (path.isEmpty()) {
            finish({}, QStringLiteral("unsupported picture address"));
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            finish({}, file.errorString());
            return;
        }
        store(decode(&file, m_requestedSize, &m_error));
    }

private:
    void download(const QUrl &url)
    {
        if (!m_network) {
            finish({}, QStringLiteral("no network"));
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(downloadTimeoutMs);
        QNetworkReply *reply = m_network->get(request);
        admitPinnedCertificate(reply, m_pinnedSha256);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                finish({}, reply->errorString());
                return;
            }
            store(decode(reply, m_requestedSize, &m_error));
        });
    }

    void store(const QImage &image)
    {
        if (!image.isNull() && m_cache)
            m_cache->insert(CachedImageProvider::cacheKey(m_url, m_requestedSize), image);
        finish(image, image.isNull() ? m_error : QString());
    }

    void finish(QImage image, QString error)
    {
        m_image = std::move(image);
        m_error = std::move(error);
        if (m_image.isNull() && m_error.isEmpty())
            m_error = QStringLiteral("the picture cannot be read");
        emit finished();
    }

    QString m_url;
    QSize m_requestedSize;
    QPointer<ImageCache> m_cache;
    QPointer<QNetworkAccessManager> m_network;
    QByteArray m_pinnedSha256;
    QImage m_image;
    QString m_error;
};

} // namespace

CachedImageProvider::CachedImageProvider(ImageCache *cache, QByteArray pinnedSha256)
    : m_cache(cache),
      m_pinnedSha256(std::move(pinnedSha256)),
      m_network(std::make_unique<QNetworkAccessManager>())
{ }

CachedImageProvider::~CachedImageProvider() = default;

QQuickImageResponse *CachedImageProvider::requestImageResponse(const QString &id,
                                                               const QSize &requestedSize)
{
    auto *response = new CachedImageResponse(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize,
                                             m_cache, m_network.get(), m_pinnedSha256);
    // The cache and the network belong to the UI thread: the work goes there.
    response->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(response, &CachedImageResponse::start, Qt::QueuedConnection);
    return response;
}

QString CachedImageProvider::cacheKey(const QString &url, const QSize &requestedSize)
{
    if (!requestedSize.isValid())
        return url;
    return url + QStringLiteral("#%1x%2").arg(requestedSize.width()).arg(requestedSize.height());
}

} // namespace zuvo

#include "cached_image_provider.moc"
