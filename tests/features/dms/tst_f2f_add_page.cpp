#include "demo_session.h"
#include "fake_location_service.h"
#include "features/dms/f2f_add_page_state.h"
#include "features/shell/notification_shell_state.h"
#include "manual_page_clock.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_server.h"
#include "standin_zuvo.h"
#include "state/app_state.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Returns the id of the first user with that name, or an empty string if there is none.
QString userNamed(AppState &session, const QString &name)
{
    for (const StoatUser &user : session.derived()->allUsers().values()) {
        if (user.username() == name)
            return user.id();
    }
    return {};
}

// The order of the members is the order of construction. The page comes after the session it uses,
// and the two spies come after the page because they attach to its signals as they are built.
struct F2fFixture
{
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    AppState &session = demoSession.state();
    std::shared_ptr<ManualPageClock> clock = std::make_shared<ManualPageClock>();
    std::shared_ptr<FakeLocationService> location = std::make_shared<FakeLocationService>();
    F2fAddPageState page;
    QSignalSpy succeeded { &page, &F2fAddPageState::succeeded };
    QSignalSpy closing { &page, &F2fAddPageState::closeRequested };
    // 王芳's request is waiting, so her side's request completes the friendship.
    QString peer = userNamed(session, u"王芳"_s);

    F2fFixture()
    {
        // start() comes last, since the page begins polling with the clock, location service and
        // session it has by then.
        page.setClock(clock);
        page.setLocation(location);
        page.setSession(&session);
        page.start();
    }

    qsizetype count(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path).size();
    }

    // A session of the signed-in user's, found by the next poll.
    void offerSession(const char *role, const char *status, const QString &peerId)
    {
        // Both confirmations start as false. A test that needs another combination has to set the
        // session on the server itself.
        demoSession.demo().zuvo().setF2fSession({ { "session_id", "f2f-session-1" },
                                                  { "role", role },
                                                  { "status", status },
                                                  { "peer_id", peerId.toStdString() },
                                                  { "shower_confirmed", false },
                                                  { "scanner_confirmed", false } });
        // One poll interval makes the page ask the server, but the answer arrives through the
        // event loop, hence the wait that follows.
        clock->advance(F2fAddPageState::pollIntervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.hasSession(), 5000);
    }
};

} // namespace

class TestF2fAddPage : public QObject
{
    Q_OBJECT

private slots:
    // Follows one code from its creation to its replacement. The numbers depend on each other: a
    // change to the first advance or to the number of ticks also changes the poll count at the
    // end.
    void theCodeCountsDownAndRenews()
    {
        F2fFixture fixture;
        const QString create = u"/zuvo/friend/qrcode/create"_s;
        // The page opens on "扫一扫" and asks for no code.
        QCOMPARE(fixture.page.tabIndex(), 1);
        // Three seconds include one poll, at 2 s, so exactly one request for the current state is
        // expected.
        fixture.clock->advance(3000);
        QCOMPARE(fixture.count("POST", create), 0);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.count("GET", u"/zuvo/friend/qrcode/current"_s), 1, 5000);

        // Tab 0 shows the user's own code, and switching to it is what requests the first one.
        fixture.page.setTabIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.page.hasQr(), 5000);
        QCOMPARE(fixture.page.remaining(), 30);
        QCOMPARE(fixture.page.progress(), 1.0);
        const boost::json::object first
            = fixture.server.requestsTo("POST", create).at(0).json.as_object();
        // The first code replaces nothing, so its request must not name an earlier token.
        QVERIFY(!first.contains("prev_token_id"));

        // 17 ticks bring the counter from 30 to 13, one above the renewal point. The request count
        // is still 1 there, which pins the renewal to 12 exactly.
        for (int second = 1; second <= 17; ++second)
            fixture.clock->advance(F2fAddPageState::tickIntervalMs);
        QCOMPARE(fixture.page.remaining(), 13);
        QCOMPARE(fixture.count("POST", create), 1);
        fixture.clock->advance(F2fAddPageState::tickIntervalMs); // reads 12: renewal
        // The old code keeps counting while the new one is fetched. The counter returns to 30 when
        // the reply arrives, which is why that check waits.
        QCOMPARE(fixture.page.remaining(), 12);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.remaining(), 30, 5000);
        const QList<StandinRequest> creates = fixture.server.requestsTo("POST", create);
        QCOMPARE(creates.size(), 2);
        // The renewal names the token it replaces, here the first one the server handed out.
        QCOMPARE(QString::fromUtf8(
                     creates.at(1).json.as_object().at("prev_token_id").as_string().c_str()),
                 u"f2f-token-1"_s);
        QCOMPARE(fixture.page.qrContent(), u"zuvo://friends/add?token=f2f-token-2"_s);
        // Polls ran every 2 s all along.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.count("GET", u"/zuvo/friend/qrcode/current"_s), 10, 5000);
    }

    void aFailedFirstCodeWaitsForTheTab()
    {
        F2fFixture fixture;
        fixture.server.respond("POST", u"/zuvo/friend/qrcode/create"_s,
                               StandinReply::json({ { "detail", "服务繁忙" } }, 503));
        fixture.page.setTabIndex(0);
        // The detail text of the server's error body is shown as it stands.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.qrError(), u"服务繁忙"_s, 5000);
        // Passing time does not repeat a failed first request. Leaving the tab and coming back
        // does, which gives the second one.
        fixture.clock->advance(5000);
        QCOMPARE(fixture.count("POST", u"/zuvo/friend/qrcode/create"_s), 1);
        fixture.page.setTabIndex(1);
        fixture.page.setTabIndex(0);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.count("POST", u"/zuvo/friend/qrcode/create"_s), 2, 5000);
    }

    // Goes through the whole flow as the showing side: position report, confirmation, friend
    // request, success signal and delayed close. The friendship is complete after one PUT because
    // the peer's own request is already waiting.
    void theSessionRunsToFriendship()
    {
        F2fFixture fixture;
        fixture.offerSession("shower", "wait_shower_loc", fixture.peer);
        // The showing side reports its fix at the page clock's time.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.status(), u"awaiting_confirm"_s, 5000);
        const QList<StandinRequest> reports
            = fixture.server.requestsTo("POST", u"/zuvo/friend/position/report"_s);
        QCOMPARE(reports.size(), 1);
        // The clock has not been advanced since the report, so its present time must equal the
        // reported one exactly.
        QCOMPARE(reports.at(0).json.as_object().at("collected_at").as_int64(),
                 fixture.clock->nowMs());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.peerName(), u"王芳"_s, 5000);
        QVERIFY(fixture.page.canConfirm());

        fixture.page.confirm(true);
        // The flag is set before confirm() returns, while the reply is still outstanding.
        QVERIFY(fixture.page.submitting());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.succeeded.size(), 1, 5000);
        QCOMPARE(fixture.page.status(), u"accepted"_s);
        QCOMPARE(fixture.session.friends()->relationship(fixture.peer), u"Friend"_s);
        // Success does not close the page at once. The close waits on the page clock, which stands
        // still until the test advances it by closeDelayMs.
        QVERIFY(fixture.closing.isEmpty());
        // A later poll that also says "accepted" establishes nothing again.
        fixture.clock->advance(F2fAddPageState::closeDelayMs);
        QCOMPARE(fixture.closing.size(), 1);
        fixture.clock->advance(F2fAddPageState::pollIntervalMs);
        // Lets the event loop handle what is already pending before the requests are counted
        // again.
        QTest::qWait(0);
        QCOMPARE(fixture.count("PUT", u"/api/users/%1/friend"_s.arg(fixture.peer)), 1);
        QCOMPARE(fixture.succeeded.size(), 1);
    }

    void aRefusedFriendRequestKeepsThePageOpen()
    {
        F2fFixture fixture;
        fixture.server.respond("PUT", u"/api/users/:user/friend"_s,
                               StandinReply::error(500, "InternalError"));
        // A scanner session that already awaits confirmation skips the position step, so the test
        // can confirm straight away.
        fixture.offerSession("scanner", "awaiting_confirm", fixture.peer);
        fixture.page.confirm(true);
        // The server's confirmation went through and the friend request failed. The page must then
        // show the failure and neither report success nor ask to close.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.failMessage(), u"添加好友失败，请重试"_s, 5000);
        fixture.clock->advance(5000);
        QVERIFY(fixture.succeeded.isEmpty());
        QVERIFY(fixture.closing.isEmpty());
    }

    // The peer id comes from the server and becomes part of a request path. An id with a slash or
    // a question mark would change which address is called, so it must be a single plain segment
    // of at most 64 characters.
    void aPeerIdOfAnotherShapeIsNeverUsed_data()
    {
        QTest::addColumn<QString>("peerId");
        QTest::newRow("path") << u"../users/@me"_s;
        QTest::newRow("query") << u"abc?x=1"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("too long") << QString(65, u'a');
    }
    void aPeerIdOfAnotherShapeIsNeverUsed()
    {
        QFETCH(QString, peerId);
        F2fFixture fixture;
        fixture.offerSession("scanner", "awaiting_confirm", peerId);
        fixture.page.confirm(true);
        // The user sees the same text as for a refused friend request, although no such request
        // was sent.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.failMessage(), u"添加好友失败，请重试"_s, 5000);
        QVERIFY(!fixture.page.hasPeer());
        // Reading the signed-in user's own record is the one allowed request below this path.
        // Every other one would mean that the bad id had been used.
        for (const StandinRequest &request : fixture.server.requests())
            QVERIFY2(!request.path.startsWith(u"/api/users/"_s)
                         || request.path == u"/api/users/@me"_s,
                     qPrintable(request.path));
        // An ordinary id is accepted, so the check does not simply refuse everything.
        QVERIFY(F2fAddPageState::peerIdOf({ { "peer_id", "01HZY8Q3" } }).has_value());
    }

    // Faults 0 to 2 change the fake location service, while 3 and 4 change the server's replies.
    void theFlowEndsWithTheRightText_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("no location service") << 0 << u"定位服务未开启，请在系统设置中打开"_s;
        QTest::newRow("no fix") << 1 << u"定位失败，请移至开阔区域后重试"_s;
        QTest::newRow("no permission") << 2 << u"未授予定位权限，请在系统设置中开启后重试"_s;
        QTest::newRow("too far") << 3 << u"双方距离超过 100 米，请面对面靠近后重试"_s;
        QTest::newRow("session gone") << 4 << u"会话已失效，请重新发起"_s;
    }
    void theFlowEndsWithTheRightText()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        F2fFixture fixture;
        // The fault must be in place before the session is offered, because the position step
        // begins as soon as the page finds a session that waits for it.
        if (fault == 0)
            fixture.location->enabled = false;
        if (fault == 1)
            fixture.location->fix.reset();
        if (fault == 2)
            fixture.location->granted = LocationService::Permission::denied;
        // The reply succeeds as HTTP and carries the failure in its body. Fail code 40004 is what
        // selects the distance text.
        if (fault == 3)
            fixture.server.respond(
                "POST", u"/zuvo/friend/position/report"_s,
                StandinReply::json({ { "status", "failed" }, { "fail_code", 40004 } }));
        if (fault == 4)
            fixture.server.respond("GET", u"/zuvo/friend/qrcode/session"_s,
                                   StandinReply::error(404, "NotFound"));
        // Fault 4 starts at the confirmation, so no position report gets in the way of the lost
        // session.
        fixture.offerSession("shower", fault == 4 ? "awaiting_confirm" : "wait_shower_loc",
                             fixture.peer);
        // The first poll found the session. A further one is needed to ask for that session itself
        // and receive the 404.
        if (fault == 4)
            fixture.clock->advance(F2fAddPageState::pollIntervalMs);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.failMessage(), text, 5000);

        // "重新发起" goes back to the tabs.
        fixture.page.resetSession();
        // The session and its error text are both cleared before resetSession() returns.
        QVERIFY(!fixture.page.hasSession());
        QVERIFY(fixture.page.failMessage().isEmpty());
    }

    // The final text follows the server's reply and not the answer that was sent. A known fail
    // code has its own text, and a refusal shows the server's detail.
    void theConfirmationReplyDecides_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("rejected") << QByteArray(R"({"status":"rejected"})")
                                  << u"对方拒绝了本次添加"_s;
        QTest::newRow("expired") << QByteArray(R"({"status":"expired"})") << u"流程已结束"_s;
        QTest::newRow("failed 40007")
            << QByteArray(R"({"status":"failed","fail_code":40007})") << u"确认超时，请重新发起"_s;
        QTest::newRow("refused") << QByteArray(R"({"detail":"会话已结束"})") << u"会话已结束"_s;
    }
    void theConfirmationReplyDecides()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        F2fFixture fixture;
        fixture.offerSession("scanner", "awaiting_confirm", fixture.peer);
        // A body with a detail stands for a refused request and is sent as 409; the others are
        // normal 200 replies with a final status.
        const bool refused = reply.contains("detail");
        fixture.server.respond("POST", u"/zuvo/friend/confirm"_s,
                               StandinReply::raw(reply, "application/json", refused ? 409 : 200));
        fixture.page.confirm(false);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.page.failMessage(), text, 5000);
        // The flag must be cleared after a failure as well, or the page would appear to be sending
        // forever.
        QVERIFY(!fixture.page.submitting());
    }

    void theOwnConfirmationDisablesConfirming()
    {
        F2fFixture fixture;
        // Set directly because offerSession() always sends both confirmations as false.
        fixture.demoSession.demo().zuvo().setF2fSession({ { "session_id", "f2f-session-1" },
                                                          { "role", "scanner" },
                                                          { "status", "awaiting_confirm" },
                                                          { "scanner_confirmed", true },
                                                          { "shower_confirmed", false } });
        fixture.clock->advance(F2fAddPageState::pollIntervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.page.hasSession(), 5000);
        // The role decides whose flag is whose: for a scanner, scanner_confirmed is the user's own
        // and shower_confirmed the peer's.
        QVERIFY(fixture.page.myConfirmed());
        QVERIFY(!fixture.page.theirConfirmed());
        QVERIFY(!fixture.page.canConfirm());
    }

    void theAppLinkPushesThePage()
    {
        // The session is declared before the engine and the window, so it is destroyed after them
        // and the QML never outlives the object it is bound to.
        DemoSession demoSession;
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Zuvo
Window {
    id: window
    width: 420; height: 720; visible: true
    required property var session
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Component {
            NotificationShell { session: window.session; navigator: stack }
        }
    }
}
)",
                          QUrl(u"qrc:/test/Shell.qml"_s));
        // The session is a required property, so it has to be passed in while the window is being
        // created.
        std::unique_ptr<QQuickWindow> window(
            qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
                { { u"session"_s, QVariant::fromValue<QObject *>(&demoSession.state()) } })));
        QVERIFY2(window, qPrintable(component.errorString()));
        QTRY_VERIFY(findItem(window.get(), u"notificationShell"_s));
        // The state object is no visual item. It is looked up by object name among the children of
        // the shell item.
        auto *shell = findItem(window.get(), u"notificationShell"_s)
                          ->findChild<NotificationShellState *>(u"notificationShellState"_s);
        QVERIFY(shell);
        shell->dispatchDeepLink(QUrl(u"zuvo://friends/add"_s));
        QTRY_VERIFY(findItem(window.get(), u"f2fAddPage"_s));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // The row names also serve as file names for the saved pictures, so they must stay unique.
    void thePageLoads_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        QTest::newRow("f2f-qr") << u"qr"_s << false;
        QTest::newRow("f2f-qr-dark") << u"qr"_s << true;
        QTest::newRow("f2f-scan") << u"scan"_s << false;
        QTest::newRow("f2f-confirm") << u"confirm"_s << false;
        QTest::newRow("f2f-confirm-dark") << u"confirm"_s << true;
        QTest::newRow("f2f-fail") << u"fail"_s << false;
    }
    void thePageLoads()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        DemoSession demoSession;
        AppState &session = demoSession.state();
        // The theme is set before the window exists, so the page is built in the right colours
        // from the start.
        session.themeMode()->setThemeMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    id: window
    width: 420; height: 720; visible: true
    required property var session
    StackView {
        anchors.fill: parent
        initialItem: F2fAddPage { session: window.session }
    }
}
)",
                          QUrl(u"qrc:/test/F2f.qml"_s));
        // The page's clock and location are set before it starts.
        QObject *root = component.beginCreate(harness.engine().rootContext());
        QVERIFY2(root, qPrintable(component.errorString()));
        std::unique_ptr<QObject> window(root);
        // Creation is still open at this point, so the session can be bound here together with the
        // test clock and location before completeCreate() lets the page start.
        window->setProperty("session", QVariant::fromValue<QObject *>(&session));
        auto *state = window->findChild<F2fAddPageState *>(u"f2fAddPageState"_s);
        QVERIFY(state);
        auto clock = std::make_shared<ManualPageClock>();
        auto location = std::make_shared<FakeLocationService>();
        // With the service off, the showing side's position step fails, which is how the failure
        // view is reached.
        location->enabled = view != u"fail"_s;
        state->setClock(clock);
        state->setLocation(location);
        component.completeCreate();

        if (view == u"qr"_s) {
            state->setTabIndex(0);
            QTRY_VERIFY_WITH_TIMEOUT(state->hasQr(), 5000);
        }
        // The page opens on the scan tab, so the code is visible in the view that switched to tab
        // 0 and hidden in the others.
        QCOMPARE(findItem(window.get(), u"f2fQrCode"_s)->isVisible(), view == u"qr"_s);
        if (view == u"confirm"_s || view == u"fail"_s) {
            // For the confirm view the user is the scanner and only the shower's flag is true,
            // which gives no for the user and yes for the peer in the line compared below. The
            // fail view takes the showing role instead, as that side has to report a position.
            demoSession.demo().zuvo().setF2fSession(
                { { "session_id", "f2f-session-1" },
                  { "role", view == u"fail"_s ? "shower" : "scanner" },
                  { "status", view == u"fail"_s ? "wait_shower_loc" : "awaiting_confirm" },
                  { "peer_id", userNamed(session, u"王芳"_s).toStdString() },
                  { "shower_confirmed", true } });
            clock->advance(F2fAddPageState::pollIntervalMs);
            const QString shown = view == u"fail"_s ? u"failView"_s : u"confirmLine"_s;
            QTRY_VERIFY_WITH_TIMEOUT(findItem(window.get(), shown)->isVisible(), 5000);
        }
        if (view == u"confirm"_s) {
            QTRY_COMPARE_WITH_TIMEOUT(state->peerName(), u"王芳"_s, 5000);
            QCOMPARE(findItem(window.get(), u"confirmLine"_s)->property("text").toString(),
                     u"我已确认：否　对方已确认：是"_s);
        }
        // Pictures are saved only when the variable names a folder. The short wait gives the
        // window time to draw before it is grabbed.
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(200);
            qobject_cast<QQuickWindow *>(window.get())
                ->grabWindow()
                .save(u"%1/%2.png"_s.arg(folder, QString::fromLatin1(QTest::currentDataTag())));
        }
        // Checked last, so that warnings from loading, polling and drawing are all included.
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

QTEST_MAIN(TestF2fAddPage)
#include "tst_f2f_add_page.moc"
