/*
 * Runs the page that approves or cancels another app's sign-in request against the demo server.
 * The fixture registers a request, scripts the reply to the decision, and waits until the page has
 * fetched the request; the tests then decide and compare the posted body, the page's flags and the
 * addresses it tried to open. Opening is replaced by a callback that records the URL, so no
 * browser starts. Both the request and the callback have to be in place before the request id is
 * set or a decision is made.
 */
#include "await_task.h"
#include "demo_session.h"
#include "features/auth/connected_login_page_state.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "state/auth_controller.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// 43 characters that need no escaping in a URL, so the id appears in the request path as written
// here.
const QString requestId = u"abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE"_s;

struct ConnectedLoginFixture
{
    // Declared first because the reference below is bound to its server and the page uses its
    // state; members are destroyed in reverse order, so the page goes before the session.
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    ConnectedLoginPageState page;
    QList<QUrl> opened;
    bool openSucceeds = true;

    explicit ConnectedLoginFixture(bool requestPhone = true,
                                   const char *redirect = "https://app.example/back")
    {
        // Has to happen before setRequestId(), which starts the fetch; an id the server does not
        // know ends in Expired.
        demoSession.demo().zuvo().addConnectedRequest(requestId, u"读书小程序"_s, requestPhone);
        const std::string target = redirect;
        server.route("POST", u"/zuvo/auth/connected/requests/:id/decision"_s,
                     [target](const StandinRequest &) {
                         return StandinReply::json({ { "redirect_uri", target } });
                     });
        page.setOpenExternal([this](const QUrl &url) {
            opened << url;
            return openSucceeds;
        });
        page.setSession(&demoSession.state());
        page.setRequestId(requestId);
        // A QVERIFY would merely return from the constructor and let the test go on with an
        // unloaded page, so a timeout ends the whole run instead.
        if (!QTest::qWaitFor(
                [&] { return page.phase() != ConnectedLoginPageState::Phase::Fetching; }, 5000))
            qFatal("the request did not arrive");
    }

    QList<StandinRequest> decisions() const
    {
        // Recorded requests carry the real path, so the id is spelled out here where the route has
        // ":id".
        return server.requestsTo("POST",
                                 u"/zuvo/auth/connected/requests/"_s + requestId + u"/decision"_s);
    }
};

} // namespace

class TestConnectedLogin : public QObject
{
    Q_OBJECT

private slots:
    void theRequestIsShown()
    {
        ConnectedLoginFixture fixture;
        // The fixture waits just for the end of fetching, which Expired would satisfy too, so the
        // phase still needs checking.
        QCOMPARE(fixture.page.phase(), ConnectedLoginPageState::Phase::Shown);
        QCOMPARE(fixture.page.appName(), u"读书小程序"_s);
        QVERIFY(fixture.page.requestPhone());
        QVERIFY(!fixture.page.username().isEmpty());
    }

    // Approval shares the phone only when it was asked for; cancelling
    // shares nothing; both hand the user back.
    void decisions_data()
    {
        QTest::addColumn<bool>("requestPhone");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<bool>("sharePhone");
        QTest::newRow("approve, phone asked") << true << true << true;
        QTest::newRow("approve, no phone") << false << true << false;
        QTest::newRow("cancel") << true << false << false;
    }
    void decisions()
    {
        QFETCH(bool, requestPhone);
        QFETCH(bool, approve);
        QFETCH(bool, sharePhone);
        ConnectedLoginFixture fixture(requestPhone);
        QSignalSpy finished(&fixture.page, &ConnectedLoginPageState::finished);
        approve ? fixture.page.approve() : fixture.page.cancel();
        // The flag is set before approve() or cancel() returns, with the reply still to come;
        // finished arrives later through the event loop.
        QVERIFY(fixture.page.deciding());
        QVERIFY(finished.wait(5000));
        QCOMPARE(fixture.decisions().size(), 1);
        const boost::json::object body = fixture.decisions().first().json.as_object();
        QCOMPARE(body.at("approved").as_bool(), approve);
        QCOMPARE(body.at("share_phone").as_bool(), sharePhone);
        QCOMPARE(fixture.opened, QList<QUrl> { QUrl(u"https://app.example/back"_s) });
    }

    // An http address is never opened, and retrying sends no second
    // decision.
    void onlyHttpsHandsBack()
    {
        // The server accepts the decision, but its redirect is http. The page therefore ends up
        // decided with an error, and nothing is opened.
        ConnectedLoginFixture fixture(true, "http://app.example/back");
        fixture.page.approve();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.page.deciding(), 5000);
        QCOMPARE(fixture.page.errorText(), u"无法返回原应用，请重试。"_s);
        QVERIFY(fixture.page.decided());
        QVERIFY(fixture.opened.isEmpty());

        // The decision already stands, so the count stays at 1 after this second call and the
        // redirect is refused again.
        fixture.page.approve();
        QTRY_VERIFY(!fixture.page.deciding());
        QCOMPARE(fixture.decisions().size(), 1);
        QVERIFY(fixture.opened.isEmpty());
    }

    void aFailedDecisionCanBeSentAgain()
    {
        ConnectedLoginFixture fixture;
        // Takes the place of the reply the fixture had set up. After a 500 decided() stays false,
        // unlike after a refused redirect, where the server has already accepted the decision.
        fixture.server.respond("POST", u"/zuvo/auth/connected/requests/:id/decision"_s,
                               StandinReply::error(500, "InternalError"));
        fixture.page.approve();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.page.deciding(), 5000);
        QCOMPARE(fixture.page.errorText(), u"授权请求无法处理，请回到原应用重新发起。"_s);
        QVERIFY(!fixture.page.decided());
    }

    void aMissingRequestOrAnotherAccountExpiresThePage()
    {
        {
            DemoSession demoSession;
            ConnectedLoginPageState page;
            page.setSession(&demoSession.state());
            page.setRequestId(requestId); // the server does not know it
            QTRY_COMPARE_WITH_TIMEOUT(page.phase(), ConnectedLoginPageState::Phase::Expired, 5000);
        }
        ConnectedLoginFixture fixture;
        awaitTask(fixture.demoSession.state().auth()->logout());
        // No waiting here: the page has to be expired by the time the logout task is done.
        // Approving after that neither starts a decision nor posts one.
        QCOMPARE(fixture.page.phase(), ConnectedLoginPageState::Phase::Expired);
        fixture.page.approve();
        QVERIFY(!fixture.page.deciding());
        QCOMPARE(fixture.decisions().size(), 0);
    }
};

QTEST_MAIN(TestConnectedLogin)
#include "tst_connected_login.moc"
