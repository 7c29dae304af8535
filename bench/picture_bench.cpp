// UI-thread time of showing pictures through the "cached" image provider.
//
// Photos (1600 × 1200 JPEG, about 300 KB each) are asked for one at a time at
// a thumbnail size (400 × 300) and at full size, from local files and from
// the disk cache (as downloads seen before); the
// program reports, per picture, the CPU time the UI thread spent handling
// events and its longest single event, next to the wall time until the
// picture was ready.

#include "core/widgets/cached_image_provider.h"
#include "core/widgets/image_cache.h"
#include "core/widgets/image_disk_cache.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickImageResponse>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace zuvo;

namespace {

constexpr int photoCount = 40;

// A photo-like picture: smooth shapes under fine noise, so that it
// compresses like a camera picture rather than a flat test card.
QByteArray photoJpeg(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 200));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 140, 220, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(1600), random.bounded(1200)),
                            random.bounded(40, 300), random.bounded(40, 300));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(17)) - 8;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + noise, 0, 255),
                           std::clamp(qGreen(pixel) + noise, 0, 255),
                           std::clamp(qBlue(pixel) + noise, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// CPU time of the calling thread: unlike the wall clock, it does not count
// the time the thread waits for a core on a busy machine.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The UI thread's CPU time in event handlers (every queued call, network and
// timer event passes here), in total and in its longest single event.
class MeteredApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        ++m_depth;
        const qint64 start = threadCpuNs();
        const bool handled = QGuiApplication::notify(receiver, event);
        const qint64 ns = threadCpuNs() - start;
        --m_depth;
        m_totalNs += ns;
        m_longestNs = std::max(m_longestNs, ns);
        return handled;
    }

    void reset()
    {
        m_totalNs = 0;
        m_longestNs = 0;
    }
    qint64 totalNs() const { return m_totalNs; }
    qint64 longestNs() const { return m_longestNs; }

private:
    int m_depth = 0;
    qint64 m_totalNs = 0;
    qint64 m_longestNs = 0;
};

void measure(const char *label, CachedImageProvider &provider, const QStringList &urls,
             const QSize &requestedSize, MeteredApplication &meter)
{
    meter.reset();
    QElapsedTimer wall;
    wall.start();
    int failed = 0;
    for (const QString &url : urls) {
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(
            QString::fromLatin1(QUrl::toPercentEncoding(url)), requestedSize));
        QEventLoop loop;
        QObject::connect(response.get(), &QQuickImageResponse::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (!response->errorString().isEmpty())
            ++failed;
    }
    const double count = double(urls.size());
    std::printf("%-34s UI thread %6.3f ms/picture (longest event %6.3f ms), wall %6.2f "
                "ms/picture%s\n",
                label, double(meter.totalNs()) / 1e6 / count, double(meter.longestNs()) / 1e6,
                double(wall.nsecsElapsed()) / 1e6 / count, failed ? "  (failures!)" : "");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MeteredApplication application(argc, argv);

    QTemporaryDir folder;
    QStringList urls;
    qint64 bytes = 0;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        QFile file(path);
        const QByteArray jpeg = photoJpeg(i);
        bytes += jpeg.size();
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return 1;
        urls << QUrl::fromLocalFile(path).toString();
    }
    std::printf("%d photos of 1600 x 1200, %lld KB each on average\n", photoCount,
                bytes / photoCount / 1024);

    // The same photos as downloads that the disk cache already holds.
    auto disk = std::make_shared<ImageDiskCache>(folder.filePath(QStringLiteral("disk")),
                                                 ImageDiskCache::defaultMaxBytes);
    QStringList downloads;
    for (int i = 0; i < photoCount; ++i) {
        downloads << QStringLiteral("https://pictures.invalid/photo-%1.jpg").arg(i);
        QFile file(QUrl(urls[i]).toLocalFile());
        if (!file.open(QIODevice::ReadOnly) || !disk->write(downloads[i], file.readAll()))
            return 1;
    }

    ImageCache cache(ImageCache::defaultMaxPictures, ImageCache::defaultMaxBytes);
    CachedImageProvider provider(&cache, disk);
    measure("file, 400 x 300", provider, urls, QSize(400, 300), application);
    measure("memory cache hit, 400 x 300", provider, urls, QSize(400, 300), application);
    measure("disk cache hit, 400 x 300", provider, downloads, QSize(400, 300), application);
    measure("file, full size", provider, urls, QSize(), application);
    return 0;
}
