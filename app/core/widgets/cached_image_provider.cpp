/*
 * Serves pictures to Qt Quick without blocking the UI thread. Each request becomes a
 * CachedImageResponse that tries the memory cache, then for HTTPS the disk cache and the network,
 * or else a local or resource file. The response steers all this on the UI thread, and offThread
 * sends reading and decoding to the pool and brings the picture back. Every path ends in finish,
 * which sets the result before signalling it.
 */
#include "core/widgets/cached_image_provider.h"

#include "core/net/certificate_pin.h"
#include "core/net/connect_overrides.h"
#include "core/widgets/image_cache.h"
#include "core/widgets/image_disk_cache.h"
#include "core/widgets/picture_decoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace zuvo {

namespace {

// Qt applies this to a transfer that stops moving, so a slow download that keeps delivering bytes
// may take longer.
constexpr int downloadTimeoutMs = 15000;
// Enough to keep a screen of avatars moving without starving other work.
constexpr int maxWorkers = 4;

// Worker side: each step owns its inputs and touches no QObject.

DecodedPicture decodeBytes(const QByteArray &bytes, const QSize &requestedSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, requestedSize);
}

DecodedPicture readFile(const QString &path, const QSize &requestedSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { {}, file.errorString() };
    return decodePicture(&file, requestedSize);
}

// No picture when the disk holds none for url; a copy that does not decode
// is dropped, so that it is downloaded again.
DecodedPicture readDiskCopy(ImageDiskCache &disk, const QString &url, const QSize &requestedSize)
{
    // Empty bytes count as no copy; the null picture returned then makes readFromDisk go on to the
    // download.
    const QByteArray bytes = disk.read(url);
    if (bytes.isEmpty())
        return {};
    DecodedPicture picture = decodeBytes(bytes, requestedSize);
    if (picture.image.isNull())
        disk.remove(url);
    return picture;
}

// Only bytes that are a picture are kept on disk.
DecodedPicture decodeDownload(ImageDiskCache &disk, const QString &url, const QByteArray &bytes,
                              const QSize &requestedSize)
{
    DecodedPicture picture = decodeBytes(bytes, requestedSize);
    if (!picture.image.isNull())
        disk.write(url, bytes);
    return picture;
}

template<typename Work> QFuture<DecodedPicture> runOn(QThreadPool *pool, Work work)
{
    // A job the pool drops unstarted takes its promise along, which ends the
    // future without a result.
    auto promise = std::make_shared<QPromise<DecodedPicture>>();
    QFuture<DecodedPicture> future = promise->future();
    promise->start();
    // The pool takes a copyable function and QPromise can only be moved, hence the shared pointer.
    pool->start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// Atomic because responses are created on the engine's loader thread and finish on the UI thread.
// It counts across all providers in the process.
std::atomic<int> unfinishedResponses = 0;

class CachedImageResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    // What a response borrows from the provider. The guarded pointers turn null when their objects
    // go, so each step checks them before use; the disk cache is shared because a running job may
    // still need it.
    struct Services
    {
        QPointer<ImageCache> memory;
        std::shared_ptr<ImageDiskCache> disk;
        QPointer<QNetworkAccessManager> network;
        QPointer<QThreadPool> workers;
    };

    CachedImageResponse(QString url, QSize requestedSize, Services services)
        : m_url(std::move(url)), m_requestedSize(requestedSize), m_services(std::move(services))
    {
        ++unfinishedResponses;
    }
    // A response dropped before its end is counted down here, one that has finished was counted
    // down in finish; m_finished keeps it from happening twice.
    ~CachedImageResponse() override
    {
        if (!m_finished)
            --unfinishedResponses;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override { return m_error; }

    // Runs on the UI thread, as do the steps that follow it.
    void start()
    {
        if (m_services.memory) {
            const QImage hit
                = m_services.memory->find(CachedImageProvider::cacheKey(m_url, m_requestedSize));
            if (!hit.isNull()) {
                finish({ hit, {} });
                return;
            }
        }
        const QUrl url(m_url);
        const QString scheme = url.scheme().toLower();
        // Plain "http" is not taken here: it is no local file either, so it ends below as an
        // unsupported address.
        if (scheme == QLatin1String("https")) {
            readFromDisk();
            return;
        }
        QString path;
        // QFile reads resources under a colon: "qrc:/icons/a.png" becomes ":/icons/a.png".
        if (scheme == QLatin1String("qrc"))
            path = QLatin1Char(':') + url.path();
        else if (url.isLocalFile())
            path = url.toLocalFile();
        if (path.isEmpty()) {
            finish({ {}, QStringLiteral("unsupported picture address") });
            return;
        }
        // The job captures copies and not this, since the response may be deleted while the worker
        // still runs. The second function runs back on the UI thread and may use this.
        offThread([path, size = m_requestedSize] { return readFile(path, size); },
                  [this](DecodedPicture picture) { keep(std::move(picture)); });
    }

private:
    void readFromDisk()
    {
        offThread([disk = m_services.disk, url = m_url,
                   size = m_requestedSize] { return readDiskCopy(*disk, url, size); },
                  [this](DecodedPicture picture) {
                      // A null picture means either no copy on disk or one that did not decode and
                      // was removed; both lead to a fresh download.
                      if (picture.image.isNull())
                          download();
                      else
                          keep(std::move(picture));
                  });
    }

    void download()
    {
        if (!m_services.network) {
            finish({ {}, QStringLiteral("no network") });
            return;
        }
        // The pinned digest is read from the memory cache, so without the cache the download is
        // refused rather than started without the digest.
        if (!m_services.memory) {
            finish({ {}, QStringLiteral("the picture cache has closed") });
            return;
        }
        QNetworkRequest request { QUrl(m_url) };
        request.setTransferTimeout(downloadTimeoutMs);
        connect_overrides::apply(request);
        QNetworkReply *reply = m_services.network->get(request);
        admitPinnedCertificate(reply, m_services.memory->pinnedSha256());
        // The reply goes when it ends, also when the view no longer waits.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        // With this as context, the handler is not called once the response is gone. The reply is
        // still readable here although deleteLater was connected first, because deletion waits for
        // the event loop.
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A reply that never got an HTTP status yields 0 and fails the range check.
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                finish({ {}, reply->errorString() });
                return;
            }
            // readAll runs here, while the capture is built, so the worker receives plain bytes
            // and never touches the reply.
            offThread([disk = m_services.disk, url = m_url, bytes = reply->readAll(),
                       size = m_requestedSize] { return decodeDownload(*disk, url, bytes, size); },
                      [this](DecodedPicture picture) { keep(std::move(picture)); });
        });
    }

    // Runs work on a worker thread and then, back on this response's thread
    // and only while the response lives, hands its picture to next.
    template<typename Work, typename Next> void offThread(Work work, Next next)
    {
        if (!m_services.workers) {
            finish({ {}, QStringLiteral("the picture loader has closed") });
            return;
        }
        // The watcher is a child of the response and goes with it, so next cannot run on a deleted
        // response. The signal is connected before setFuture so that a job that ends at once is
        // not missed.
        auto *watcher = new QFutureWatcher<DecodedPicture>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, next] {
            watcher->deleteLater();
            const QFuture<DecodedPicture> future = watcher->future();
            // No result means the pool dropped the job unstarted, as the provider's destructor
            // does with waiting work.
            if (future.resultCount() == 0)
                finish({ {}, QStringLiteral("the picture loader has closed") });
            else
                next(future.result());
        });
        watcher->setFuture(runOn(m_services.workers, std::move(work)));
    }

    // Only pictures that decoded enter the memory cache, so a failed one is tried again at the
    // next request.
    void keep(DecodedPicture picture)
    {
        if (!picture.image.isNull() && m_services.memory)
            m_services.memory->insert(CachedImageProvider::cacheKey(m_url, m_requestedSize),
                                      picture.image);
        finish(std::move(picture));
    }

    void finish(DecodedPicture picture)
    {
        m_image = std::move(picture.image);
        m_error = m_image.isNull() ? std::move(picture.error) : QString();
        // Qt Quick takes an empty error string as success, so a null picture must always carry
        // some text.
        if (m_image.isNull() && m_error.isEmpty())
            m_error = QStringLiteral("the picture cannot be read");
        if (!std::exchange(m_finished, true))
            --unfinishedResponses;
        emit finished();
    }

    QString m_url;
    QSize m_requestedSize;
    Services m_services;
    QImage m_image;
    QString m_error;
    bool m_finished = false;
};

} // namespace

// Construct this on the UI thread: the network manager belongs to the thread that creates it, and
// the responses use it from there.
CachedImageProvider::CachedImageProvider(ImageCache *cache,
                                         std::shared_ptr<ImageDiskCache> diskCache)
    : m_cache(cache),
      m_diskCache(std::move(diskCache)),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_workers(std::make_unique<QThreadPool>())
{
    // One core gives 1 worker, two give 2, and sixteen are held to 4.
    m_workers->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, maxWorkers));
}

CachedImageProvider::~CachedImageProvider()
{
    // Work not yet started is for views that are going with the engine.
    m_workers->clear();
}

QQuickImageResponse *CachedImageProvider::requestImageResponse(const QString &id,
                                                               const QSize &requestedSize)
{
    auto *response
        = new CachedImageResponse(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize,
                                  { m_cache, m_diskCache, m_network.get(), m_workers.get() });
    // The caches, the network and the workers' results belong to the UI
    // thread: the response goes there.
    response->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(response, &CachedImageResponse::start, Qt::QueuedConnection);
    return response;
}

int CachedImageProvider::unfinishedCount()
{
    return unfinishedResponses;
}

QString CachedImageProvider::cacheKey(const QString &url, const QSize &requestedSize)
{
    // An invalid size, such as Qt's default of -1 by -1, asks for the natural size and is keyed by
    // the address alone.
    if (!requestedSize.isValid())
        return url;
    // "qrc:/a.png" at 80 by 80 becomes "qrc:/a.png#80x80". The address stays outside the arg
    // calls, which would otherwise take a "%20" in it for a place marker.
    return url + QStringLiteral("#%1x%2").arg(requestedSize.width()).arg(requestedSize.height());
}

} // namespace zuvo

#include "cached_image_provider.moc"
