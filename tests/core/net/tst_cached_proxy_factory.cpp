/*
 * Checks when CachedProxyFactory reuses an answer and when it asks its lookup again, then that
 * real requests still get through with it installed. The first test gives the factory a counting
 * lookup and a clock that moves only when told to, so the keep time passes without waiting. The
 * second puts the factory in place for the whole process, sends HTTPS requests through a network
 * manager and takes it out again at the end.
 */
#include "core/net/cached_proxy_factory.h"
#include "core/net/certificate_pin.h"
#include "standin_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrl>

using zuvo::CachedProxyFactory;
using zuvo::testing::StandinServer;

namespace {

QNetworkProxyQuery urlQuery(const QString &url)
{
    return QNetworkProxyQuery(QUrl(url));
}

} // namespace

class TestCachedProxyFactory : public QObject
{
    Q_OBJECT

private slots:
    // A second query within the keep time reuses the first answer only when
    // it goes to the same scheme, host and port.
    void secondQueryReusesTheAnswerForTheSameDestination_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<qint64>("laterMs");
        // Total calls of the lookup after both queries: 1 means the second query was served from
        // the kept answer, 2 that it was looked up afresh.
        QTest::addColumn<int>("lookups");
        const QString api = QStringLiteral("https://chat.example:8443/api/users/@me");
        QTest::newRow("same path") << api << api << qint64(1000) << 1;
        QTest::newRow("other path")
            << api << QStringLiteral("https://chat.example:8443/api/sync") << qint64(1000) << 1;
        QTest::newRow("other host")
            << api << QStringLiteral("https://files.example:8443/api") << qint64(1000) << 2;
        QTest::newRow("other port")
            << api << QStringLiteral("https://chat.example:9443/api") << qint64(1000) << 2;
        QTest::newRow("other scheme")
            << api << QStringLiteral("wss://chat.example:8443/api") << qint64(1000) << 2;
        // An answer exactly 300000 ms old already counts as stale, while the 1000 ms of the rows
        // above must lie within the keep time.
        QTest::newRow("after the keep time") << api << api << qint64(5 * 60 * 1000) << 2;
    }
    void secondQueryReusesTheAnswerForTheSameDestination()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(qint64, laterMs);
        QFETCH(int, lookups);

        // Both callbacks capture these by reference, so they are declared before the factory and
        // outlive it.
        int asked = 0;
        qint64 now = 0;
        const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 3128);
        CachedProxyFactory factory(
            [&](const QNetworkProxyQuery &) {
                ++asked;
                return QList<QNetworkProxy> { proxy };
            },
            [&] { return now; });

        QCOMPARE(factory.queryProxy(urlQuery(first)), QList<QNetworkProxy> { proxy });
        now += laterMs;
        // The lookup returns the same proxy each time, so this comparison cannot tell a kept
        // answer from a new one; the count below does.
        QCOMPARE(factory.queryProxy(urlQuery(second)), QList<QNetworkProxy> { proxy });
        QCOMPARE(asked, lookups);
    }

    // Installed for the application, it answers the requests of a network
    // manager with the system's answer: here, straight to the server.
    void installedFactoryCarriesRequests()
    {
        StandinServer server;
        QVERIFY(server.start());
        server.respond("GET", QStringLiteral("/api"),
                       zuvo::testing::StandinReply::json({ { "ok", true } }));
        CachedProxyFactory::install();

        QNetworkAccessManager network;
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = network.get(
                QNetworkRequest(QUrl(QStringLiteral("https://%1/api").arg(server.host()))));
            // Set before the event loop runs in QTRY_VERIFY, so the pin is in place when the
            // handshake reports its certificate errors.
            zuvo::admitPinnedCertificate(reply, StandinServer::certificateSha256());
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            delete reply;
        }
        // Qt owns the application factory and deletes it here; without this it would stay in force
        // for whatever runs later in the process.
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCachedProxyFactory)
#include "tst_cached_proxy_factory.moc"
