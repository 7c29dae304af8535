#include "core/widgets/image_cache.h"
#include "qml_harness.h"
#include "standin_server.h"

#include <QBuffer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using zuvo::ImageCache;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;

namespace {

QImage picture(int width, int height = 1)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// Image.status values.
constexpr int imageReady = 1;
constexpr int imageError = 3;

QString key(int i)
{
    return QStringLiteral("https://chat.example.cn/autumn/avatars/%1").arg(i);
}

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    void defaultLimitsAreThreeHundredPicturesAndSixtyFourMiB()
    {
        QCOMPARE(ImageCache::shared()->maxPictures(), 300);
        QCOMPARE(ImageCache::shared()->maxBytes(), 67108864);

        ImageCache cache(ImageCache::defaultMaxPictures, ImageCache::defaultMaxBytes);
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
        QVERIFY(!cache.find(key(1)).isNull()); // now the most recently used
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
        QCOMPARE(cache.totalBytes(), 980);

        // A picture larger than the whole bound is not kept and drops nothing.
        cache.insert(key(6), picture(300));
        QVERIFY(!cache.contains(key(6)));
        QCOMPARE(cache.count(), 3);

        // The number bound holds after the byte bound dropped pictures.
        for (int i = 7; i < 12; ++i)
            cache.insert(key(i), picture(1));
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
            url = QStringLiteral("https://%1/autumn/avatars/a%20b?max_side=64").arg(server.host());
            missing = QStringLiteral("https://%1/autumn/avatars/gone").arg(server.host());
            // The provider of each engine takes the pin of its start.
            qputenv("ZUVO_PINNED_SHA256", StandinServer::certificateSha256());
        }
        ImageCache::shared()->clear();

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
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

        if (https)
            QCOMPARE(server.requestsTo("GET", QStringLiteral("/autumn/avatars/a%20b")).size(), 1);

        root->setProperty("url", missing);
        QTRY_COMPARE(root->property("status").toInt(), imageError);
        qunsetenv("ZUVO_PINNED_SHA256");
        QCOMPARE(ImageCache::shared()->count(), 1);
    }
};

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
