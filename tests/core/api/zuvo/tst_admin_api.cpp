/*
 * Tests the client's reads from the admin host: voice room counts, header links, discovery images
 * and discovery cards. init() stacks a StandinServer, the StandinAdmin answers, a redirect of the
 * admin host name to loopback and trust in the test certificate; they depend on each other and
 * come down in reverse. The reads share two rules: they send no session token, and a failure
 * yields an empty result without signing the user out. Header links also pass through a cache,
 * whose clock is the fixture's m_now, so tests move time by hand.
 */
#include "await_task.h"
#include "config/developer_overrides.h"
#include "core/api/header_link_cache.h"
#include "core/api/stoat_client.h"
#include "core/net/connect_overrides.h"
#include "standin_admin.h"
#include "standin_api_core.h"
#include "standin_server.h"
#include "stoat_client_fixture.h"

#include <QNetworkRequest>
#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace zuvo;
using zuvo::testing::AdminHostOnLoopback;
using zuvo::testing::awaitTask;
using zuvo::testing::StandinAdmin;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
using zuvo::testing::TrustStandinCertificate;

namespace {

// Turns the counts into one comparable line such as "c1=3,c2=2,c3=0". The entries follow the
// container's iteration order, on which the expected strings rely. No counts give an empty string,
// so rows for failures and for an empty room list expect the same text.
QString countsText(const VoiceRoomCounts &counts)
{
    QStringList items;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        items.append(count.key() + u'=' + QString::number(count.value()));
    return items.join(u',');
}

// Parameters of a coroutine live in its frame, so spaceId, taken by value, outlasts the caller's
// argument. The client is a bare pointer and must stay alive until the task has finished.
QCoro::Task<QList<std::optional<QString>>> fetchTwiceAtOnce(StoatClient *client, QString spaceId)
{
    // Both start before either is awaited.
    QCoro::Task<std::optional<QString>> first = client->fetchHeaderLink(spaceId);
    // QCoro tasks start running when called, so this second call finds the first read still under
    // way.
    QCoro::Task<std::optional<QString>> second = client->fetchHeaderLink(spaceId);
    QList<std::optional<QString>> links;
    links.append(co_await std::move(first));
    links.append(co_await std::move(second));
    co_return links;
}

} // namespace

class TestAdminApi : public QObject
{
    Q_OBJECT

private:
    // The receive limit of 300 ms sits between the delays the tests use: a reply after 100 ms
    // still arrives, one after 800 ms times out.
    std::unique_ptr<StoatClient> client()
    {
        StoatClient::Timings timings = zuvo::testing::shortTimings();
        timings.main.receive = 300ms;
        auto stoat = zuvo::testing::makeStandinClient(m_server->host(), timings);
        // The cache asks this clock for the time, so advancing m_now ages its entries without
        // waiting. The lambda reads the member at each call, which lets a test move time after the
        // client was built.
        stoat->headerLinkCache().setClock([this] { return m_now; });
        return stoat;
    }

    // Name and port in the form of a Host header.
    QString adminHost() const
    {
        return StandinAdmin::adminHostName(*m_server) + u':' + QString::number(m_server->port());
    }

    // Takes the id already percent-encoded, because recorded paths are matched in their encoded
    // form: space "sp/1" is looked up as "sp%2F1".
    QList<StandinRequest> headerLinkReads(const QString &encodedId) const
    {
        return m_server->requestsTo("GET",
                                    u"/api/v1/public/spaces/"_s + encodedId + u"/header-link"_s);
    }

    // Although the connection goes to loopback, the Host header must still name the admin host. A
    // failed check here marks the test as failed but returns just from this helper, so the caller
    // carries on.
    void verifyAdminRequest(const StandinRequest &request) const
    {
        QCOMPARE(request.header("host"), adminHost().toUtf8());
        QVERIFY(!request.headers.contains("x-session-token"));
    }

private slots:
    void initTestCase()
    {
        // Read once, at the first use of the overrides.
        qputenv("ZUVO_CONNECT_OVERRIDES", " Admin.Env.Test = 127.0.0.2 ,broken,=1.2.3.4");
    }

    void environmentOverrides()
    {
        if (developer_overrides::enabled()) {
            QCOMPARE(connect_overrides::addressFor(u"admin.env.test"_s), u"127.0.0.2"_s);
            QCOMPARE(connect_overrides::addressFor(u"broken"_s), std::nullopt);
        } else {
            QCOMPARE(connect_overrides::addressFor(u"admin.env.test"_s), std::nullopt);
        }
    }

    // The order matters: the admin answers and the redirect are both built on the started server,
    // whose port is part of the admin address.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_admin = std::make_unique<StandinAdmin>(*m_server);
        m_loopback = std::make_unique<AdminHostOnLoopback>(*m_server);
        // The fresh clients of the admin reads have no pinned certificate.
        m_trust = std::make_unique<TrustStandinCertificate>();
        // A fixed start makes ages exact; tests add to it and the cache sees precisely that
        // difference.
        m_now = std::chrono::steady_clock::time_point(1h);
    }

    // Reverse order of init(), so that nothing outlives the server it was built on.
    void cleanup()
    {
        m_trust.reset();
        m_loopback.reset();
        m_admin.reset();
        m_server.reset();
    }

    void connectOverrideKeepsTheHostName()
    {
        connect_overrides::set(u"admin.example.test"_s, u"127.0.0.1"_s);
        QNetworkRequest request(QUrl(u"https://admin.example.test:8443/api/v1/x?y=1"_s));
        connect_overrides::apply(request);
        // Only the host is swapped; port, path and query stay. The original name, with its port,
        // moves to the Host header so the server can still tell which site is meant.
        QCOMPARE(request.url(), QUrl(u"https://127.0.0.1:8443/api/v1/x?y=1"_s));
        QCOMPARE(request.rawHeader("Host"), QByteArray("admin.example.test:8443"));
        QCOMPARE(request.peerVerifyName(), u"admin.example.test"_s);

        // The match is on the whole host name: an override for admin.example.test leaves
        // example.test alone, and no Host header is added.
        QNetworkRequest other(QUrl(u"https://example.test/api"_s));
        connect_overrides::apply(other);
        QCOMPARE(other.url(), QUrl(u"https://example.test/api"_s));
        QVERIFY(!other.hasRawHeader("Host"));
        // Overrides outlive the request they were applied to, so this one is taken back for the
        // tests that follow.
        connect_overrides::remove(u"admin.example.test"_s);
    }

    // Numbers are cut to whole ones, so 2.7 becomes 2, and null counts as 0. A count of another
    // type spoils the whole answer: in "a text count" the valid c1=3 is dropped along with "4".
    void voiceRoomCounts_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("counts");
        QTest::newRow("counts") << StandinReply::json(
            { { "rooms", { { "c1", 3 }, { "c2", 2.7 }, { "c3", nullptr } } } })
                                << u"c1=3,c2=2,c3=0"_s;
        QTest::newRow("no rooms") << StandinReply::json({ { "rooms", boost::json::object {} } })
                                  << QString();
        QTest::newRow("a text count")
            << StandinReply::json({ { "rooms", { { "c1", 3 }, { "c2", "4" } } } }) << QString();
        QTest::newRow("a flag count")
            << StandinReply::json({ { "rooms", { { "c1", true } } } }) << QString();
        QTest::newRow("rooms a list")
            << StandinReply::json({ { "rooms", boost::json::array { 1, 2 } } }) << QString();
        QTest::newRow("rooms missing") << StandinReply::json({ { "count", 2 } }) << QString();
        QTest::newRow("answer a list") << StandinReply::json(boost::json::array {}) << QString();
        QTest::newRow("empty answer") << StandinReply::empty(204) << QString();
        QTest::newRow("server error") << StandinReply::error(500, "Internal") << QString();
        QTest::newRow("not open") << StandinReply::error(404, "NotFound") << QString();
        QTest::newRow("dropped") << StandinReply::dropped() << QString();
        // 800 ms is beyond the 300 ms receive limit set in client().
        QTest::newRow("time-out") << StandinReply::json({ { "rooms", { { "c1", 1 } } } }).after(800)
                                  << QString();
    }

    void voiceRoomCounts()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, counts);
        m_server->respond("GET", u"/api/v1/public/voice/rooms"_s, reply);
        auto stoat = client();
        // With a token set, its absence from the request shows that it was held back and not just
        // missing.
        stoat->setToken(u"tok"_s);
        QCOMPARE(countsText(awaitTask(stoat->fetchVoiceRoomCounts())), counts);
        // Looks at the first request without counting them, since Qt may send a GET again after a
        // dropped connection.
        verifyAdminRequest(
            m_server->requestsTo("GET", u"/api/v1/public/voice/rooms"_s).constFirst());
    }

    // A 401 from the admin host says nothing about the session on the main instance, so the
    // handler must not run. The wildcard route answers each of the four reads, and the total of 4
    // requests proves that none was skipped.
    void adminReadsNeverSignOut()
    {
        m_server->route("GET", u"/api/v1/*"_s, [](const StandinRequest &) {
            return StandinReply::error(401, "Unauthorized");
        });
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        QVERIFY(awaitTask(stoat->fetchVoiceRoomCounts()).isEmpty());
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), std::nullopt);
        QCOMPARE(awaitTask(stoat->getDiscoveryImage(u"s1"_s)), std::nullopt);
        QVERIFY(awaitTask(stoat->getDiscoveryCards()).empty());
        QCOMPARE(m_server->requests().size(), 4);
        QCOMPARE(called, 0);
    }

    void headerLinkIsReadOnce()
    {
        m_admin->setHeaderLink(u"sp/1"_s, "  https://example.com/join  ");
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        // The spaces around the link are trimmed before it is returned and kept.
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"sp/1"_s)), u"https://example.com/join"_s);
        // The slash in the id has to be escaped, or it would split the path into another segment.
        QCOMPARE(headerLinkReads(u"sp%2F1"_s).size(), 1);
        verifyAdminRequest(headerLinkReads(u"sp%2F1"_s).constFirst());
        // The mark for a running read has to be cleared at the end, or later callers would wait on
        // a finished read.
        QVERIFY(!stoat->headerLinkCache().isReading(u"sp/1"_s));

        // Served from memory just under five minutes later...
        m_admin->setHeaderLink(u"sp/1"_s, "https://example.com/new");
        // The entry is now 299 s old and still valid. The server already has a new link, so
        // getting the old one proves that it came from memory.
        m_now += 4min + 59s;
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"sp/1"_s)), u"https://example.com/join"_s);
        QCOMPARE(headerLinkReads(u"sp%2F1"_s).size(), 1);

        // ...and read again once they have passed.
        m_now += 1s;
        // At exactly 300 s the entry has expired: the limit itself no longer counts as fresh.
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"sp/1"_s)), u"https://example.com/new"_s);
        QCOMPARE(headerLinkReads(u"sp%2F1"_s).size(), 2);
        // The second read restarts the five minutes from its own time.
        QCOMPARE(stoat->headerLinkCache().fetchedAt(u"sp/1"_s), m_now);
    }

    // The links belong to the instance they were read from: pointed at an
    // instance again, the client reads them anew.
    void newConfigurationForgetsHeaderLinks()
    {
        m_admin->setHeaderLink(u"s1"_s, "https://example.com/join");
        auto stoat = client();
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), u"https://example.com/join"_s);
        // Even the same host counts as a new configuration. The clock has not moved, so the second
        // read comes from the cleared cache and not from age.
        stoat->setConfig(InstanceConfig(m_server->host()));
        QVERIFY(!stoat->headerLinkCache().cachedLink(u"s1"_s));
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), u"https://example.com/join"_s);
        QCOMPARE(headerLinkReads(u"s1"_s).size(), 2);
    }

    void concurrentCallsShareOneRead()
    {
        // The delay of 100 ms keeps the first read open while the second call joins it, and stays
        // below the receive limit.
        m_server->respond(
            "GET", u"/api/v1/public/spaces/s1/header-link"_s,
            StandinReply::json({ { "header_link", "https://a.example/x" } }).after(100));
        auto stoat = client();
        const QList<std::optional<QString>> links
            = awaitTask(fetchTwiceAtOnce(stoat.get(), u"s1"_s));
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.at(0), u"https://a.example/x"_s);
        QCOMPARE(links.at(1), u"https://a.example/x"_s);
        // Both callers get the link, yet the server sees a single GET.
        QCOMPARE(headerLinkReads(u"s1"_s).size(), 1);
        QVERIFY(!stoat->headerLinkCache().isReading(u"s1"_s));
    }

    // These are valid answers that say the space has no link, unlike the failures in
    // failedReadChangesNothing(). A link made of spaces is empty once trimmed.
    void emptyLinkIsNeverKept_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("spaces only") << StandinReply::json({ { "header_link", "   " } });
        QTest::newRow("null") << StandinReply::json({ { "header_link", nullptr } });
        QTest::newRow("missing") << StandinReply::json(boost::json::object {});
    }

    void emptyLinkIsNeverKept()
    {
        QFETCH(StandinReply, reply);
        m_admin->setHeaderLink(u"s1"_s, "https://a.example/x");
        auto stoat = client();
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), u"https://a.example/x"_s);

        // Makes the entry stale; a fresh one would be served without asking the server.
        m_now += 6min;
        m_server->respond("GET", u"/api/v1/public/spaces/s1/header-link"_s, reply);
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), std::nullopt);
        // The answer removes the old link and its time together, so a link withdrawn on the server
        // does not linger in memory.
        QCOMPARE(stoat->headerLinkCache().cachedLink(u"s1"_s), std::nullopt);
        QCOMPARE(stoat->headerLinkCache().fetchedAt(u"s1"_s), std::nullopt);
        // No waiting: every call asks again.
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), std::nullopt);
        // One read for the first link and one for each of the two empty answers.
        QCOMPARE(headerLinkReads(u"s1"_s).size(), 3);
    }

    // A link of the wrong type, such as 42, counts as a failed read, whereas null is a valid "no
    // link".
    void failedReadChangesNothing_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("server error") << StandinReply::error(500, "Internal");
        QTest::newRow("unauthorised") << StandinReply::error(401, "Unauthorized");
        QTest::newRow("dropped") << StandinReply::dropped();
        QTest::newRow("link not text") << StandinReply::json({ { "header_link", 42 } });
        QTest::newRow("answer a list")
            << StandinReply::json(boost::json::array { "https://a.example/y" });
    }

    void failedReadChangesNothing()
    {
        QFETCH(StandinReply, reply);
        m_admin->setHeaderLink(u"s1"_s, "https://a.example/x");
        auto stoat = client();
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), u"https://a.example/x"_s);
        const auto readAt = m_now;

        m_now += 6min;
        m_server->respond("GET", u"/api/v1/public/spaces/s1/header-link"_s, reply);
        // The caller gets nothing, not the stale link, although the cache still holds it.
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), std::nullopt);
        QCOMPARE(stoat->headerLinkCache().cachedLink(u"s1"_s), u"https://a.example/x"_s);
        // Moving the time forward on failure would make the stale link look fresh for another five
        // minutes.
        QCOMPARE(stoat->headerLinkCache().fetchedAt(u"s1"_s), readAt);
        // The old time is kept, so the next call asks again. (Qt itself
        // resends a GET once on a dropped connection, hence no exact count.)
        const qsizetype reads = headerLinkReads(u"s1"_s).size();
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(u"s1"_s)), std::nullopt);
        QVERIFY(headerLinkReads(u"s1"_s).size() > reads);
    }

    // Without an id there is no path to ask for, so the call ends before the network.
    void emptySpaceIdAsksNothing()
    {
        auto stoat = client();
        QCOMPARE(awaitTask(stoat->fetchHeaderLink(QString())), std::nullopt);
        QVERIFY(m_server->requests().isEmpty());
    }

    void discoveryImage_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("image"); // empty: none
        // The image comes from the same record as the header link, so each reply carries both
        // members.
        const auto record = [](const boost::json::value &image) {
            return StandinReply::json({ { "header_link", nullptr }, { "discovery_image", image } });
        };
        // A usable image is a full https address with a host. Relative paths are not completed
        // here, in contrast to the pictures of discovery cards.
        QTest::newRow("https") << record("https://cdn.example.com/s1.png")
                               << u"https://cdn.example.com/s1.png"_s;
        QTest::newRow("http") << record("http://cdn.example.com/s1.png") << QString();
        QTest::newRow("relative path")
            << record("/api/v1/public/discovery/images/s1.png") << QString();
        QTest::newRow("no host") << record("https:///s1.png") << QString();
        QTest::newRow("not text") << record(boost::json::array { "https://cdn.example.com/s1.png" })
                                  << QString();
        QTest::newRow("null") << record(nullptr) << QString();
        QTest::newRow("server error") << StandinReply::error(500, "Internal") << QString();
        QTest::newRow("answer a list") << StandinReply::json(boost::json::array {}) << QString();
    }

    void discoveryImage()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, image);
        // ":id" stands for one path segment, so the route also matches the encoded "s%201".
        m_server->respond("GET", u"/api/v1/public/spaces/:id/header-link"_s, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const std::optional<QString> result = awaitTask(stoat->getDiscoveryImage(u"s 1"_s));
        QCOMPARE(result.value_or(QString()), image);
        // Comparing the values alone would let a present but empty string pass for none.
        QCOMPARE(result.has_value(), !image.isEmpty());
        verifyAdminRequest(headerLinkReads(u"s%201"_s).constFirst());
        // Never cached.
        QCOMPARE(stoat->headerLinkCache().fetchedAt(u"s 1"_s), std::nullopt);
    }

    // Card pictures arrive as paths on the admin host and need its origin before they can be
    // loaded. The cards cover what is rewritten, namely icon and image values under the picture
    // prefix, and what passes through: full addresses, other paths, other members and values that
    // are not text.
    void discoveryCardPicturesStayOnTheAdminHost()
    {
        const std::string prefix = "/api/v1/public/discovery/images/";
        m_admin->setDiscoveryCards({
            { "official-1",
              { { "title", "官方" },
                { "icon", prefix + "icon.png" },
                { "image", "https://cdn.example.com/c.png" } } },
            { "popular-1", { { "image", prefix + "../../../../elsewhere.png" }, { "icon", 7 } } },
            { "other-1",
              { { "image", "/api/v1/other/x.png" }, { "description", prefix + "d.png" } } },
            { "version", 3 },
        });
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const boost::json::object cards = awaitTask(stoat->getDiscoveryCards());
        verifyAdminRequest(
            m_server->requestsTo("GET", u"/api/v1/public/discovery/cards"_s).constFirst());

        const QString origin = u"https://"_s + adminHost();
        QCOMPARE(QString::fromStdString(std::string(cards.at("official-1").at("icon").as_string())),
                 origin + u"/api/v1/public/discovery/images/icon.png"_s);
        QCOMPARE(cards.at("official-1").at("image").as_string(), "https://cdn.example.com/c.png");
        QCOMPARE(cards.at("official-1").at("title").as_string(), "官方");
        // Dot segments cannot lead off the admin host.
        QCOMPARE(QString::fromStdString(std::string(cards.at("popular-1").at("image").as_string())),
                 origin + u"/api/elsewhere.png"_s);
        // A number in a picture member stays a number; it neither fails the card nor disappears.
        QCOMPARE(cards.at("popular-1").at("icon"), boost::json::value(7));
        QCOMPARE(cards.at("other-1").at("image").as_string(), "/api/v1/other/x.png");
        // The prefix alone is not enough: description is no picture member, so its text stays
        // unchanged.
        QCOMPARE(cards.at("other-1").at("description").as_string(), prefix + "d.png");
        // Entries that are no cards at all are handed on too.
        QCOMPARE(cards.at("version"), boost::json::value(3));
    }

    // Takes the rewritten address from the default cards and loads it as it stands, which shows
    // that the result is complete and reaches the picture's path on the server.
    void discoveryCardPicturesLoad()
    {
        auto stoat = client();
        const boost::json::object cards = awaitTask(stoat->getDiscoveryCards());
        const QString icon
            = QString::fromStdString(std::string(cards.at("official-1").at("icon").as_string()));
        // A fresh client is used, as for the admin reads themselves; it accepts the server through
        // the certificate trust set up in init().
        const HttpResponse picture = awaitTask(stoat->freshClient({ 2s, 0ms, 2s })->get(icon));
        QCOMPARE(picture.statusCode, 200);
        QCOMPARE(m_server->requests().constLast().path,
                 u"/api/v1/public/discovery/images/official-icon.png"_s);
    }

    // Whatever goes wrong, the result is an empty object and no exception, so callers need no
    // error path. A list of cards is refused as well: the cards have to be keyed by name.
    void discoveryCardsFallBack_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("server error") << StandinReply::error(500, "Internal");
        QTest::newRow("not open") << StandinReply::error(404, "NotFound");
        QTest::newRow("dropped") << StandinReply::dropped();
        QTest::newRow("answer a list")
            << StandinReply::json(boost::json::array { { { "title", "x" } } });
        QTest::newRow("answer text") << StandinReply::raw("cards", "text/plain");
        QTest::newRow("empty answer") << StandinReply::empty(200);
    }

    void discoveryCardsFallBack()
    {
        QFETCH(StandinReply, reply);
        m_server->respond("GET", u"/api/v1/public/discovery/cards"_s, reply);
        auto stoat = client();
        QVERIFY(awaitTask(stoat->getDiscoveryCards()).empty());
    }

private:
    // Declared first and so destroyed last, which matches the order in cleanup().
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinAdmin> m_admin;
    std::unique_ptr<AdminHostOnLoopback> m_loopback;
    std::unique_ptr<TrustStandinCertificate> m_trust;
    // Read by the cache clock of clients made in client(). It moves just when a test adds to it.
    std::chrono::steady_clock::time_point m_now;
};

QTEST_GUILESS_MAIN(TestAdminApi)
#include "tst_admin_api.moc"
