// The test's own picture format is linked in as a static plugin.
#define QT_STATICPLUGIN

#include "core/widgets/cached_image_provider.h"
#include "core/widgets/image_cache.h"
#include "core/widgets/image_disk_cache.h"
#include "qml_harness.h"
#include "qml_warnings.h"
#include "standin_server.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QQmlComponent>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtPlugin>
#include <atomic>

using zuvo::CachedImageProvider;
using zuvo::ImageCache;
using zuvo::ImageDiskCache;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;

namespace {

// ARGB32 fixes the weight at four bytes a pixel, and the byte sums in the cache tests rest on
// that.
QImage picture(int width, int height = 1)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// Image.status values.
constexpr int imageReady = 1;
constexpr int imageError = 3;

// Gives a distinct address for each number. The tests use it purely as a cache key and fetch
// nothing from it.
QString key(int i)
{
    return QStringLiteral("https://chat.example.cn/autumn/avatars/%1").arg(i);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture format that notes the thread it was decoded on.
constexpr char recordingMagic[] = "ZUVOREC1";
// Written by the thread that decodes and read by the test's thread, hence atomic. Null means that
// nothing has been decoded since the last reset.
std::atomic<QThread *> recordingDecodedOn = nullptr;

// peek() leaves the eight bytes in the device, so a picture of another format can still be read
// from its start by its own handler.
bool isRecordingPicture(QIODevice *device)
{
    return device && device->isReadable() && device->peek(8) == recordingMagic;
}

// Whatever follows the marker, the result is a 40 by 20 picture, so a test knows the size before
// any scaling.
class RecordingPictureHandler : public QImageIOHandler
{
public:
    bool canRead() const override { return isRecordingPicture(device()); }

    bool read(QImage *image) override
    {
        // Runs on whichever thread does the decoding, which is what decodesOnAWorkerThread() wants
        // to learn.
        recordingDecodedOn = QThread::currentThread();
        device()->readAll();
        *image = picture(40, 20);
        return true;
    }
};

} // namespace

// Plugs the format into Qt's own image reading. No test calls this class; the decoder finds it
// through the plugin registration at the end.
class RecordingPictureFormat : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "recording_picture_format.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        // Either the format name or the content is enough. The test's pictures arrive without a
        // telling name or content type, so the marker in the bytes decides. Empty capabilities
        // leave the device to other formats, and CanRead alone means the format cannot be written.
        return (format == "zuvorec" || isRecordingPicture(device)) ? CanRead : Capabilities();
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        // The caller takes ownership of the handler, as Qt's plugin interface lays down. The
        // device is set before returning because canRead() looks at it.
        auto *handler = new RecordingPictureHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

namespace {

// A provider with caches of its own, against the stand-in's pictures.
class PictureLoader
{
public:
    explicit PictureLoader(QByteArray pin = StandinServer::certificateSha256(),
                           qint64 diskBytes = ImageDiskCache::defaultMaxBytes)
        : disk(std::make_shared<ImageDiskCache>(folder.path(), diskBytes)),
          provider(std::make_unique<CachedImageProvider>(&memory, disk))
    {
        memory.setPinnedSha256(pin);
    }

    // A second provider over the same disk folder, as after a restart.
    void restart()
    {
        // The old and the new provider share this memory cache, so it has to be emptied; otherwise
        // a picture could come from there instead of the disk. The disk cache object itself is
        // carried over.
        memory.clear();
        provider = std::make_unique<CachedImageProvider>(&memory, disk);
    }

    // Loads url at size into image, or its error into error.
    bool load(const QString &url, const QSize &size = {})
    {
        // Results of an earlier load are wiped first, so a failed load leaves a null image. The
        // return value tells only whether the response finished within 10 seconds: a refused or
        // missing picture still returns true, with error filled.
        image = {};
        error.clear();
        // The whole address travels as one percent-encoded id, so its slashes, question mark and
        // escapes survive. For example "a%20b" is passed as "a%2520b" and is decoded once on the
        // other side.
        std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(
            QString::fromLatin1(QUrl::toPercentEncoding(url)), size));
        // Attached before waiting, since wait() reacts only to a signal that arrives while it
        // runs.
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (!finished.wait(10000))
            return false;
        error = response->errorString();
        if (error.isEmpty()) {
            // The factory belongs to the caller, hence the unique_ptr. Its image() gives the
            // pixels without a window or scene graph.
            std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
            image = texture->image();
        }
        return true;
    }

    // The order of these members counts. The folder must exist before disk is given its path, and
    // the provider holds a plain pointer to memory, so it is declared later and destroyed earlier.
    QTemporaryDir folder;
    // Ten pictures and 16 MiB are far more than one test loads, so nothing is evicted here unless
    // a test clears it.
    ImageCache memory { 10, 16 * 1024 * 1024 };
    std::shared_ptr<ImageDiskCache> disk;
    std::unique_ptr<CachedImageProvider> provider;
    QImage image;
    QString error;
};

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    StandinServer m_server;
    QByteArray m_png = png(picture(80, 60));

    QString avatarUrl(const QString &id) const
    {
        return QStringLiteral("https://%1/autumn/avatars/%2").arg(m_server.host(), id);
    }
    // Tells a cache hit from a download: the count stays the same when the picture came from
    // memory or disk.
    qsizetype avatarRequests(const QString &id) const
    {
        return m_server.requestsTo("GET", QStringLiteral("/autumn/avatars/") + id).size();
    }

private slots:
    // Runs once before all tests, so the environment variable is in place before a shared cache is
    // first used. The server started here serves all tests that go through avatarUrl().
    void initTestCase()
    {
        // The application's disk cache lives in a fresh folder.
        qputenv("XDG_CACHE_HOME", m_home.path().toUtf8());
        QVERIFY(m_server.start());
        m_server.respond("GET", QStringLiteral("/autumn/avatars/:id"),
                         StandinReply::raw(m_png, "image/png"));
        // This literal path has an answer of its own beside the :id pattern. The content type says
        // nothing about a picture, so the format has to be recognised from the bytes.
        m_server.respond(
            "GET", QStringLiteral("/autumn/avatars/recording"),
            StandinReply::raw(QByteArray(recordingMagic) + "payload", "application/octet-stream"));
    }

    // Runs before each test and each data row, so request counts start from zero although the
    // server is shared.
    void init() { m_server.clearRequests(); }

    void defaultLimitsAreThreeHundredPicturesAndSixtyFourMiB()
    {
        QCOMPARE(ImageCache::shared()->maxPictures(), 300);
        // 64 * 1024 * 1024 = 67108864.
        QCOMPARE(ImageCache::shared()->maxBytes(), 67108864);

        ImageCache cache(ImageCache::defaultMaxPictures, ImageCache::defaultMaxBytes);
        // Keys 0 to 300 are one more than the bound of 300, so key 0, the oldest, has to go. At 16
        // bytes each the 301 pictures take 4816 bytes, which keeps the byte bound out of play.
        for (int i = 0; i < 301; ++i)
            cache.insert(key(i), picture(4));
        QCOMPARE(cache.count(), 300);
        QVERIFY(!cache.contains(key(0)));
        QVERIFY(cache.contains(key(300)));
    }

    // The least recently used picture goes first, whichever bound is passed.
    void leastRecentlyUsedGoesFirst()
    {
        ImageCache cache(3, 1000); // a 1-pixel-high picture of w pixels is 4w bytes
        cache.insert(key(1), picture(10));
        cache.insert(key(2), picture(10));
        cache.insert(key(3), picture(10));
        // A find() counts as use: the order from oldest to newest changes from 1, 2, 3 to 2, 3, 1.
        QVERIFY(!cache.find(key(1)).isNull()); // now the most recently used
        // A fourth picture passes the bound of three. Picture 2 is now the oldest and goes,
        // leaving 3, 1 and 4.
        cache.insert(key(4), picture(10));
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.contains(key(1)));
        QVERIFY(!cache.contains(key(2)));

        // 3, 1 and 4 hold 120 bytes; 900 more pass the byte bound, and only
        // the oldest (3) has to go.
        cache.insert(key(5), picture(225));
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.contains(key(3)));
        QVERIFY(cache.contains(key(1)));
        QVERIFY(cache.contains(key(4)));
        QVERIFY(cache.contains(key(5)));
        // Pictures 1 and 4 take 40 bytes each and picture 5 takes 900.
        QCOMPARE(cache.totalBytes(), 980);

        // A picture larger than the whole bound is not kept and drops nothing.
        cache.insert(key(6), picture(300));
        // 300 pixels are 1200 bytes, above the bound of 1000. Evicting the others could not make
        // room, so they stay.
        QVERIFY(!cache.contains(key(6)));
        QCOMPARE(cache.count(), 3);

        // The number bound holds after the byte bound dropped pictures.
        for (int i = 7; i < 12; ++i)
            cache.insert(key(i), picture(1));
        // Pictures 7 to 11 take only 4 bytes each, so the number bound alone does the evicting,
        // and the last three inserted remain.
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.contains(key(11)));
    }

    void emptiesOnRequest()
    {
        ImageCache cache(10, 10000);
        cache.insert(key(1), picture(10));
        cache.insert(key(2), picture(10));
        cache.clear();
        QCOMPARE(cache.count(), 0);
        // The byte total must fall to zero along with the count; a leftover would make later
        // inserts evict too early.
        QCOMPARE(cache.totalBytes(), 0);
        QVERIFY(cache.find(key(1)).isNull());
        cache.insert(key(3), picture(10));
        QCOMPARE(cache.count(), 1);
    }

    // A view shows a picture through the provider, which keeps it in the
    // shared cache; addresses with characters of their own survive the trip.
    void viewsShowPicturesThroughTheCache_data()
    {
        QTest::addColumn<bool>("https");
        QTest::newRow("file") << false;
        QTest::newRow("https, pinned certificate") << true;
    }

    void viewsShowPicturesThroughTheCache()
    {
        QFETCH(bool, https);
        QTemporaryDir folder;
        // In an address a bare # would begin a fragment and a bare % an escape, so this name shows
        // whether the encoding holds from the view to the file.
        const QString path = folder.filePath(QStringLiteral("a b#c%d.png"));
        QVERIFY(picture(8, 6).save(path));
        QString url = QUrl::fromLocalFile(path).toString();
        QString missing
            = QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.png"))).toString();

        StandinServer server;
        if (https) {
            QVERIFY(server.start());
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture(8, 6).save(&buffer, "PNG");
            server.respond("GET", QStringLiteral("/autumn/avatars/:id"),
                           StandinReply::raw(png, "image/png"));
            server.respond("GET", QStringLiteral("/autumn/avatars/gone"),
                           StandinReply::error(404, "NotFound"));
            // The address has an escape and a query. The cache is later searched with exactly this
            // text, so neither may be changed on the way.
            url = QStringLiteral("https://%1/autumn/avatars/a%20b?max_side=64").arg(server.host());
            missing = QStringLiteral("https://%1/autumn/avatars/gone").arg(server.host());
            // The pin goes on the shared cache because that is the one the QML engine's provider
            // uses.
            ImageCache::shared()->setPinnedSha256(StandinServer::certificateSha256());
        }
        // The shared cache outlives a single test and row, so it is emptied to make the counts
        // below start from zero.
        ImageCache::shared()->clear();

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        // The aliases let the test set the address and read the status on the root object, without
        // searching for the child.
        component.setData(R"(
import QtQuick
import Zuvo
Item {
    property alias status: picture.status
    property alias url: picture.url
    CachedImage { id: picture }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Cached.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("url", url);
        QTRY_COMPARE(root->property("status").toInt(), imageReady);
        QCOMPARE(ImageCache::shared()->count(), 1);
        QCOMPARE(ImageCache::shared()->find(url).size(), QSize(8, 6));

        // The server sees the space still escaped as %20, and the query is not part of the path
        // compared here.
        if (https)
            QCOMPARE(server.requestsTo("GET", QStringLiteral("/autumn/avatars/a%20b")).size(), 1);

        // The view logs why the picture is not there.
        zuvo::testing::expectQmlWarning(QRegularExpression(
            https ? QStringLiteral("CachedImage: Error transferring .*/avatars/gone")
                  : QStringLiteral("CachedImage: (No such file|File not found)")));
        // The warning is logged while this address loads, so it had to be announced beforehand.
        root->setProperty("url", missing);
        QTRY_COMPARE(root->property("status").toInt(), imageError);
        // The failure adds no entry, and the picture shown before is still cached.
        QCOMPARE(ImageCache::shared()->count(), 1);
        QVERIFY(!QFile::exists(ImageDiskCache::shared()->filePath(missing)));
    }

    // Reading and decoding stay off the UI thread, and the picture comes
    // back scaled to the requested size.
    void decodesOnAWorkerThread_data()
    {
        QTest::addColumn<bool>("https");
        QTest::newRow("file") << false;
        QTest::newRow("https") << true;
    }

    void decodesOnAWorkerThread()
    {
        QFETCH(bool, https);
        PictureLoader loader;
        QString url = avatarUrl(QStringLiteral("recording"));
        if (!https) {
            const QString path = loader.folder.filePath(QStringLiteral("picture.rec"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(recordingMagic) + "payload");
            file.close();
            url = QUrl::fromLocalFile(path).toString();
        }
        // Reset for each row; otherwise the thread noted in the first row could satisfy the
        // second.
        recordingDecodedOn = nullptr;
        QVERIFY(loader.load(url, QSize(10, 10)));
        QVERIFY2(loader.error.isEmpty(), qPrintable(loader.error));
        // Fitting 40 by 20 into 10 by 10 takes the smaller factor, 10/40 = 0.25, which gives 10 by
        // 5.
        QCOMPARE(loader.image.size(), QSize(10, 5));
        // Checked before the comparison below, because a null pointer also differs from the
        // current thread and would pass without any decoding.
        QVERIFY(recordingDecodedOn.load() != nullptr);
        QVERIFY(recordingDecodedOn.load() != QThread::currentThread());
    }

    // A side of 0 or less bounds nothing: a view may bound the width alone
    // (a long screenshot stays sharp) or the height alone.
    void boundsEitherSideAlone_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded");
        // For an 80 by 60 picture the factors are 40/80 = 0.5 and 40/60 = 0.67; the smaller one
        // wins and gives 40 by 30.
        QTest::newRow("both") << QSize(40, 40) << QSize(40, 30);
        QTest::newRow("width alone") << QSize(40, 0) << QSize(40, 30);
        // The width of -1 sets no bound, so 15/60 = 0.25 applies to both sides and gives 20 by 15.
        QTest::newRow("height alone") << QSize(-1, 15) << QSize(20, 15);
        // A bound beyond the picture's own width does not enlarge it.
        QTest::newRow("larger than the picture") << QSize(160, 0) << QSize(80, 60);
        QTest::newRow("none") << QSize() << QSize(80, 60);
    }
    void boundsEitherSideAlone()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        PictureLoader loader;
        const QString path = loader.folder.filePath(QStringLiteral("photo.png"));
        QVERIFY(picture(80, 60).save(path));
        QVERIFY(loader.load(QUrl::fromLocalFile(path).toString(), requested));
        QCOMPARE(loader.image.size(), decoded);
    }

    // A picture downloaded once is shown again from the disk, at any size
    // and after a restart, without another request.
    void showsADownloadedPictureAgainFromTheDisk()
    {
        PictureLoader loader;
        const QString url = avatarUrl(QStringLiteral("disk"));
        QVERIFY(loader.load(url));
        QCOMPARE(loader.image.size(), QSize(80, 60));
        QCOMPARE(avatarRequests(QStringLiteral("disk")), 1);

        // With the memory empty, the next load has to come from the disk or the server, and the
        // request count at the end shows which.
        loader.memory.clear();
        QVERIFY(loader.load(url));
        QCOMPARE(loader.image.size(), QSize(80, 60));
        // The disk keeps the picture as downloaded, so another size is made from it without a new
        // request.
        QVERIFY(loader.load(url, QSize(40, 40)));
        QCOMPARE(loader.image.size(), QSize(40, 30));

        loader.restart();
        QVERIFY(loader.load(url, QSize(20, 20)));
        QCOMPARE(loader.image.size(), QSize(20, 15));
        // Four loads at three sizes, still a single request.
        QCOMPARE(avatarRequests(QStringLiteral("disk")), 1);
    }

    // A copy on disk that no longer decodes is dropped and downloaded again.
    void refetchesADamagedCopy_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("not a picture") << QByteArray("<html>gateway error</html>");
        // Half a PNG keeps its signature, so the format is recognised and the damage shows only
        // during decoding.
        QTest::newRow("cut short") << m_png.left(m_png.size() / 2);
        QTest::newRow("empty") << QByteArray();
    }

    void refetchesADamagedCopy()
    {
        QFETCH(QByteArray, damaged);
        PictureLoader loader;
        const QString url = avatarUrl(QStringLiteral("damaged"));
        QVERIFY(loader.load(url));
        QFile file(loader.disk->filePath(url));
        // Overwrites the copy under the very name the cache uses for this address. The file is
        // closed before the next load, so the damaged bytes are really on disk by then.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        // Without this the picture would come from memory and the damaged file would not be read
        // at all.
        loader.memory.clear();
        QVERIFY(loader.load(url));
        QVERIFY2(loader.error.isEmpty(), qPrintable(loader.error));
        QCOMPARE(loader.image.size(), QSize(80, 60));
        // One request for the first load and exactly one for the repair.
        QCOMPARE(avatarRequests(QStringLiteral("damaged")), 2);
        // The fresh download has replaced the damaged file, so a later load finds a whole picture
        // again.
        QCOMPARE(loader.disk->read(url), m_png);
    }

    // Without the pinned digest the stand-in's certificate is refused, and
    // nothing is kept.
    void refusesAnUnpinnedCertificate_data()
    {
        QTest::addColumn<QByteArray>("pin");
        QTest::newRow("another digest") << QByteArray(64, 'a');
        // An empty pin does not mean that any certificate will do; the load has to fail here too.
        QTest::newRow("no pin") << QByteArray();
    }

    void refusesAnUnpinnedCertificate()
    {
        QFETCH(QByteArray, pin);
        PictureLoader loader(pin);
        const QString url = avatarUrl(QStringLiteral("unpinned"));
        // True only says that the response finished; the refusal shows in the error and the null
        // image below.
        QVERIFY(loader.load(url));
        QVERIFY(loader.image.isNull());
        QVERIFY(!loader.error.isEmpty());
        // The connection is given up while it is being set up, before any HTTP request is sent.
        QCOMPARE(avatarRequests(QStringLiteral("unpinned")), 0);
        QCOMPARE(loader.memory.count(), 0);
        QVERIFY(!QFile::exists(loader.disk->filePath(url)));
    }

    // The folder stays under its byte bound; the least recently used files
    // go first, and a file larger than the bound is not kept.
    void diskCacheDropsTheLeastRecentlyUsedBeyondItsBound()
    {
        QTemporaryDir folder;
        // Two files of 100 bytes fit into 250; a third makes 300 and forces one out.
        ImageDiskCache disk(folder.path(), 250);
        const QByteArray bytes(100, 'x');
        QVERIFY(disk.write(key(1), bytes));
        QVERIFY(disk.write(key(2), bytes));
        // Sets a file's modification time back, because the cache takes the order of use from it.
        // Files written in quick succession could otherwise carry the same time. The file is
        // opened because setFileTime() works only on an open one.
        const auto age = [&](int i, int seconds) {
            QFile file(disk.filePath(key(i)));
            return file.open(QIODevice::ReadOnly)
                && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                                    QFileDevice::FileModificationTime);
        };
        QVERIFY(age(1, 60));
        QVERIFY(age(2, 30));
        // Until now file 1 was the older, at 60 seconds against 30. Reading it renews its time,
        // which makes file 2 the next to go.
        QCOMPARE(disk.read(key(1)), bytes); // now the most recently used

        // The write brings the folder to 300 bytes; dropping file 2 takes it back to 200.
        QVERIFY(disk.write(key(3), bytes));
        QCOMPARE(disk.read(key(1)), bytes);
        QVERIFY(disk.read(key(2)).isEmpty());
        QCOMPARE(disk.read(key(3)), bytes);

        // One byte above the bound: the write reports failure and the two files already kept stay.
        QVERIFY(!disk.write(key(4), QByteArray(251, 'x')));
        QVERIFY(disk.read(key(4)).isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    // File names come from the address's digest: no address reaches
    // outside the folder.
    void diskCacheNamesFilesAfterTheAddressDigest()
    {
        QTemporaryDir folder;
        // The subfolder has not been created here, so the cache has to make it before it can
        // write.
        ImageDiskCache disk(folder.filePath(QStringLiteral("pictures")), 1000);
        const QString hostile = QStringLiteral("https://x/../../../../etc/passwd\\..\\a:b");
        const QFileInfo file(disk.filePath(hostile));
        QCOMPARE(file.absolutePath(), QDir(disk.folder()).absolutePath());
        // 64 lowercase hex digits are the 256 bits of a digest. Such a name holds no slash,
        // backslash, colon or dot.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(file.fileName()).hasMatch());
        QVERIFY(disk.write(hostile, "bytes"));
        // The listing holds this one file, so write() used the name that filePath() gives and left
        // no other file beside it.
        QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), QStringList { file.fileName() });
    }
};

// Registers the plugin in this executable. With QT_STATICPLUGIN defined ahead of the Qt headers,
// the moc output provides the entry function that this macro refers to by class name, so the class
// and this line stand outside the unnamed namespaces.
Q_IMPORT_PLUGIN(RecordingPictureFormat)

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
