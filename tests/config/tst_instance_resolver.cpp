/*
 * Runs InstanceResolver against three local servers that play the stored host, a host from the
 * cached list and the default host. A test sets what each server answers, fills the storage and
 * the preferences file, then resolves and checks both the chosen host and how often each server
 * was probed. Resolvers are built afresh for each call, so what carries over between calls lies in
 * the shared storage and preferences file. Further tests cover fetching the published host list
 * and reading it back from the cache.
 */
#include "config/built_in_settings.h"
#include "config/instance_resolver.h"
#include "core/storage/safe_storage.h"
#include "standin_config.h"
#include "standin_server.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using zuvo::InstanceResolver;
using zuvo::SafeStorage;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;

namespace {

// Refuses connections at once.
const QString refusedHost = u"127.0.0.1:1"_s;

// A probe is a GET of /api; counting these shows which hosts the resolver asked, not just which
// one it chose.
int probesTo(const StandinServer &server)
{
    return int(server.requestsTo("GET", u"/api"_s).size());
}

} // namespace

class TestInstanceResolver : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so no row sees another's requests, stored host or cached list.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_storage = SafeStorage::inMemory();
        m_stored = std::make_unique<StandinServer>();
        m_listed = std::make_unique<StandinServer>();
        m_default = std::make_unique<StandinServer>();
        QVERIFY(m_stored->start() && m_listed->start() && m_default->start());
    }

    void cleanup()
    {
        m_stored.reset();
        m_listed.reset();
        m_default.reset();
    }

    void storedHostThatAnswersIsChosenAlone()
    {
        // All three would answer, so the zero counts below show that the others were not asked,
        // rather than that they failed.
        zuvo::testing::serveHostProbe(*m_stored);
        zuvo::testing::serveHostProbe(*m_listed);
        zuvo::testing::serveHostProbe(*m_default);
        zuvo::testing::serveHostList(*m_stored, boost::json::array { "published.example.com" });
        storeHost(m_stored->host());
        cacheHosts({ m_listed->host() });

        QCOMPARE(resolve().host(), m_stored->host());
        QCOMPARE(probesTo(*m_stored), 1);
        QCOMPARE(probesTo(*m_listed), 0);
        QCOMPARE(probesTo(*m_default), 0);
        // The host that answered refreshes the published list in the background.
        QTRY_COMPARE(resolver().cachedHostList(), QStringList { u"published.example.com"_s });
    }

    void storedHostFailing_data()
    {
        QTest::addColumn<StandinReply>("answer");
        // A success status without a body does not count as an answer.
        QTest::newRow("204") << StandinReply::empty(204);
        QTest::newRow("301 to a page that answers")
            << StandinReply::empty(301).withHeader("Location", "/api/moved");
        QTest::newRow("500") << StandinReply::error(500, "InternalError");
        QTest::newRow("404") << StandinReply::error(404, "NotFound");
        QTest::newRow("dropped") << StandinReply::dropped();
        // A valid answer, but 2000 ms late, while the test allows 300 ms.
        QTest::newRow("slower than the limit")
            << StandinReply::json({ { "revolt", "0.8.0" } }).after(2000);
    }

    void storedHostFailing()
    {
        QFETCH(StandinReply, answer);
        zuvo::testing::serveHostProbe(*m_stored, answer);
        // The redirect target gives a valid answer, so a resolver that followed the redirect would
        // choose the stored host and fail the test. Only the 301 row points to it.
        m_stored->respond("GET", u"/api/moved"_s, zuvo::testing::hostProbeAnswer(*m_stored));
        zuvo::testing::serveHostProbe(*m_default);
        storeHost(m_stored->host());

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(resolve(300).host(), m_default->host());
        // The bound lies between the 300 ms limit and the 2000 ms answer, which leaves room for
        // the default host's probe but not for waiting out the slow reply.
        QVERIFY(elapsed.elapsed() < 1500); // the probe limit applies
        QVERIFY(probesTo(*m_stored) >= 1); // a dropped connection is retried by the network layer
        QVERIFY(m_stored->requestsTo("GET", u"/api/moved"_s).isEmpty());
        QCOMPARE(probesTo(*m_default), 1);
    }

    void firstAnsweringHostWins_data()
    {
        QTest::addColumn<bool>("withStoredHost");
        QTest::newRow("no stored host") << false;
        QTest::newRow("stored host refused") << true;
    }

    void firstAnsweringHostWins()
    {
        // A host that fails at once must not hide one that answers later.
        QFETCH(bool, withStoredHost);
        if (withStoredHost)
            storeHost(refusedHost);
        // The listed host appears twice, yet the count below expects one probe, so duplicates must
        // be merged.
        cacheHosts({ refusedHost, m_listed->host(), m_listed->host() });
        zuvo::testing::serveHostProbe(*m_listed,
                                      zuvo::testing::hostProbeAnswer(*m_listed).after(300));
        // The default host fails quickly while the listed one answers after 300 ms, well within
        // the 2000 ms that resolve() allows here.
        zuvo::testing::serveHostProbe(*m_default, StandinReply::error(500, "InternalError"));

        QCOMPARE(resolve().host(), m_listed->host());
        QCOMPARE(probesTo(*m_listed), 1);
        QCOMPARE(probesTo(*m_default), 1);
    }

    void everyCandidateFailing_data()
    {
        QTest::addColumn<bool>("withStoredHost");
        QTest::newRow("stored host is kept") << true;
        QTest::newRow("default host is taken") << false;
    }

    void everyCandidateFailing()
    {
        QFETCH(bool, withStoredHost);
        zuvo::testing::serveHostProbe(*m_stored, StandinReply::error(500, "InternalError"));
        zuvo::testing::serveHostProbe(*m_listed, StandinReply::empty(204));
        zuvo::testing::serveHostProbe(*m_default, StandinReply::error(503, "Unavailable"));
        if (withStoredHost)
            storeHost(m_stored->host());
        cacheHosts({ refusedHost, m_listed->host() });

        // With no answer at all, a stored host is preferred to the default one, although both have
        // failed.
        const QString expected = withStoredHost ? m_stored->host() : m_default->host();
        QCOMPARE(resolve().host(), expected);
        // One probe each shows that both were really tried before the fallback was taken.
        QCOMPARE(probesTo(*m_listed), 1);
        QCOMPARE(probesTo(*m_default), 1);
    }

    void storedHostIsNormalised_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen"); // "stored" or "default"
        // The server's address is unknown here, because data functions run before init() starts
        // the servers; the test body fills in the placeholder.
        QTest::newRow("scheme and path") << u"https://{stored}/app"_s << u"stored"_s;
        QTest::newRow("retired host") << QString(zuvo::settings::retiredHost) << u"default"_s;
        QTest::newRow("retired host, upper case")
            << QString(zuvo::settings::retiredHost).toUpper() << u"default"_s;
    }

    void storedHostIsNormalised()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        zuvo::testing::serveHostProbe(*m_stored);
        zuvo::testing::serveHostProbe(*m_default);
        // Written with its scheme and path, so that cleaning it up is left to the resolver.
        storeHost(stored.replace(u"{stored}"_s, m_stored->host()));
        const QString expected = chosen == "stored"_L1 ? m_stored->host() : m_default->host();

        QCOMPARE(resolve().host(), expected);
        // The choice is also written back: the bare host replaces the text with scheme and path,
        // and the default host replaces a retired one.
        QCOMPARE(QCoro::waitFor(m_storage.read(u"instance_host"_s)), expected);
    }

    void refreshHostList_data()
    {
        using boost::json::array;
        using boost::json::object;
        QTest::addColumn<StandinReply>("answer");
        QTest::addColumn<QStringList>("stored");
        // Rows that expect this list show that an unusable answer leaves the cache untouched
        // instead of emptying it.
        const QStringList previous { u"previous.example.com"_s };
        // Wraps a value as {"hosts": value}, with status 200 unless the row gives another.
        const auto hosts = [](const boost::json::value &value, int status = 200) {
            return StandinReply::json(object { { "hosts", value } }, status);
        };
        // Entries that are not strings are dropped one by one; the strings around them survive in
        // their order.
        QTest::newRow("strings kept, others dropped")
            << hosts(array { "a.example.com", 42, "b.example.com:8443", nullptr, true,
                             object { { "h", 1 } } })
            << QStringList { u"a.example.com"_s, u"b.example.com:8443"_s };
        // Each bad entry breaks one rule: a scheme, a path, an inner or leading space, user info,
        // a port above 65535, a missing port, no text, a query, a control character. A plain name
        // and an address with a port remain.
        QTest::newRow("junk skipped") << hosts(
            array { "https://x.example.com", "x.example.com/path", "a b", " c.example.com",
                    "user@d.example.com", "e.example.com:99999", "f.example.com:", "",
                    "g.example.com?q", "h\x07.example.com", "ok.example.com", "127.0.0.1:8443" })
                                      << QStringList { u"ok.example.com"_s, u"127.0.0.1:8443"_s };
        QTest::newRow("empty list") << hosts(array {}) << previous;
        // Once the bad entries are dropped nothing is left, which is treated like an empty list.
        QTest::newRow("only junk") << hosts(array { "https://x", 7 }) << previous;
        QTest::newRow("null hosts") << hosts(nullptr) << previous;
        QTest::newRow("hosts not a list") << hosts("a.example.com") << previous;
        // The body is well formed, so the status alone must rule it out.
        QTest::newRow("error status") << hosts(array { "a.example.com" }, 500) << previous;
        QTest::newRow("no hosts") << StandinReply::json(
            object { { "other", array { "a.example.com" } } })
                                  << previous;
        QTest::newRow("not an object") << StandinReply::json(array { "a.example.com" }) << previous;
        QTest::newRow("broken JSON")
            << StandinReply::raw("{\"hosts\": [\"a.example.com\"", "application/json") << previous;
        QTest::newRow("dropped") << StandinReply::dropped() << previous;
    }

    void refreshHostList()
    {
        QFETCH(StandinReply, answer);
        QFETCH(QStringList, stored);
        m_stored->respond("GET", u"/zuvo/config"_s, answer);
        cacheHosts({ u"previous.example.com"_s });

        QCoro::waitFor(resolver().refreshHostList(m_stored->host()));
        // Without this check, the rows that expect the previous list would pass even if no request
        // had been sent.
        QVERIFY(!m_stored->requestsTo("GET", u"/zuvo/config"_s).isEmpty());
        QCOMPARE(resolver().cachedHostList(), stored);
    }

    void cachedHostListReading_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("list") << QVariant(QStringList { u"a.example.com"_s, u"b.example.com"_s })
                              << QStringList { u"a.example.com"_s, u"b.example.com"_s };
        QTest::newRow("list of one")
            << QVariant(QStringList { u"a.example.com"_s }) << QStringList { u"a.example.com"_s };
        // An ini file gives a list of one back as a plain text.
        QTest::newRow("one host as text")
            << QVariant(u"a.example.com"_s) << QStringList { u"a.example.com"_s };
        // Entries are checked on reading as well, so a bad one already in the file does not come
        // back.
        QTest::newRow("junk entries")
            << QVariant(QStringList { u"https://a.example.com"_s, u"b.example.com"_s })
            << QStringList { u"b.example.com"_s };
        QTest::newRow("number") << QVariant(5) << QStringList {};
        QTest::newRow("nothing") << QVariant() << QStringList {};
    }

    void cachedHostListReading()
    {
        QFETCH(QVariant, value);
        QFETCH(QStringList, hosts);
        {
            // The inner scope ends the writer before the resolver reads, since the QSettings
            // destructor writes out pending changes.
            QSettings preferences(preferencesFile(), QSettings::IniFormat);
            preferences.setValue(zuvo::settings::instanceHostListCacheKey, value);
        }
        QCOMPARE(resolver().cachedHostList(), hosts);
    }

private:
    QString preferencesFile() const { return m_dir->filePath(u"preferences.ini"_s); }

    // Builds a new resolver on the storage, preferences file and default server of the current
    // row. One timeout serves for both connecting and receiving.
    InstanceResolver resolver(int timeoutMs = 2000) const
    {
        InstanceResolver::Options options;
        options.storage = m_storage;
        options.preferencesFile = preferencesFile();
        options.defaultHost = m_default->host();
        options.pinnedSha256 = StandinServer::certificateSha256();
        options.connectTimeoutMs = timeoutMs;
        options.receiveTimeoutMs = timeoutMs;
        return InstanceResolver(options);
    }

    zuvo::InstanceConfig resolve(int timeoutMs = 2000) const
    {
        // The temporary resolver lives to the end of the full expression, so it outlasts the
        // coroutine that waitFor is waiting for.
        return QCoro::waitFor(resolver(timeoutMs).resolve());
    }

    void storeHost(const QString &host) const
    {
        QCoro::waitFor(m_storage.write(u"instance_host"_s, host));
    }

    // Writes the key and file that cachedHostList() reads, without the checks a refresh applies.
    void cacheHosts(const QStringList &hosts) const
    {
        QSettings preferences(preferencesFile(), QSettings::IniFormat);
        preferences.setValue(zuvo::settings::instanceHostListCacheKey, hosts);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    SafeStorage m_storage = SafeStorage::inMemory();
    std::unique_ptr<StandinServer> m_stored;
    std::unique_ptr<StandinServer> m_listed;
    std::unique_ptr<StandinServer> m_default;
};

// The core application made here supplies the event loop that the servers and the waits need,
// without a display.
QTEST_GUILESS_MAIN(TestInstanceResolver)
#include "tst_instance_resolver.moc"
