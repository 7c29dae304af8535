#include "config/built_in_settings.h"
#include "demo_session.h"
#include "features/discovery/community_discovery_state.h"
#include "standin_admin.h"
#include "standin_demo.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Members are built in the order they are declared: the server reference needs the demo session,
// and discovery receives its session only in the constructor body, when the rest is in place.
struct DiscoveryFixture
{
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    AdminHostOnLoopback adminHost { server };
    AppState &session = demoSession.state();
    CommunityDiscoveryState discovery;
    QStringList notices;

    DiscoveryFixture()
    {
        // Setting the session is enough to start loading the cards. The lambda below captures
        // this, so the fixture has to stay where it was built.
        discovery.setSession(&session);
        QObject::connect(&discovery, &CommunityDiscoveryState::notice,
                         [this](const QString &text) { notices << text; });
    }

    qsizetype joins() const
    {
        // Counts POST requests for any invite code; each comparison adds 0 or 1.
        qsizetype count = 0;
        for (const StandinRequest &request : server.requests())
            count += request.method == "POST" && request.path.startsWith(u"/api/invites/"_s);
        return count;
    }
};

} // namespace

class TestCommunityDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void theCardsFillTheirSlots()
    {
        DiscoveryFixture fixture;
        // Only these cards are waited for; the others are expected to be filled by then.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.discovery.otherCards()->rowCount(), 2, 5000);
        QCOMPARE(fixture.discovery.officialCards()->rowCount(), 2);
        QCOMPARE(fixture.discovery.creatorCards()->rowCount(), 2);
        QVERIFY(fixture.discovery.creatorsCoverUrl().endsWith(u"/creators.png"_s));
        QVERIFY(!fixture.discovery.officialBannerUrl().isEmpty());
    }

    void aJoinedSpaceOpensAtOnce()
    {
        DiscoveryFixture fixture;
        // The space comes from the snapshot, so it is already joined and opening it needs no
        // request.
        const QString space = fixture.session.derived()->spaceList().first().id();
        fixture.discovery.openSpace(space);
        QTRY_VERIFY(!fixture.discovery.joining());
        QCOMPARE(fixture.session.derived()->selectedServerId(), space);
        QCOMPARE(fixture.joins(), 0);
    }

    // One join at a time; a refusal names its status and type.
    void joiningIsGuardedAndRefusalsShown()
    {
        DiscoveryFixture fixture;
        // The pattern matches any code, and the 100 ms delay keeps the first join running while
        // the second is tried.
        fixture.server.respond(
            "POST", u"/api/invites/:code"_s,
            StandinReply::raw(R"({"type":"Banned"})", "application/json", 403).after(100));
        fixture.discovery.openSpace(u"NEWSPACE1"_s);
        fixture.discovery.openSpace(u"NEWSPACE1"_s);
        QVERIFY(fixture.discovery.joining());
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.discovery.joining(), 5000);
        QCOMPARE(fixture.joins(), 1);
        QCOMPARE(fixture.notices, QStringList { u"加入空间失败（HTTP 403，Banned）"_s });
        QVERIFY(!fixture.session.derived()->selectedServerId());
    }

    // Accepted, but the space is not in the new snapshot.
    void anAcceptedJoinWithoutTheSpace()
    {
        DiscoveryFixture fixture;
        // The join succeeds, but the demo world gains no space from it.
        fixture.server.respond("POST", u"/api/invites/:code"_s,
                               StandinReply::json(boost::json::object { { "type", "Server" } }));
        fixture.discovery.openSpace(u"NEWSPACE2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.discovery.joining(), 5000);
        QCOMPARE(fixture.notices, QStringList { u"已提交加入请求，但空间列表尚未同步，请重试"_s });
        // The notice asks the user to retry; nothing is resent automatically.
        QCOMPARE(fixture.server.requestsTo("POST", u"/api/invites/NEWSPACE2"_s).size(), 1);
    }

    void idsThatAreNoPlainSegmentAreNeverSent()
    {
        DiscoveryFixture fixture;
        // Appended to the invites path this would resolve to /api/users/@me, a different endpoint.
        fixture.discovery.openSpace(u"../users/@me"_s);
        QVERIFY(!fixture.discovery.joining());
        QCOMPARE(fixture.joins(), 0);
    }
};

QTEST_MAIN(TestCommunityDiscovery)
#include "tst_community_discovery.moc"
