/*
 * Signs in to the demo server by QR ticket, SMS code and password, and checks both the page's
 * texts and the requests that reached the server. init() starts a signed-out session and seeds the
 * sign-in routes; a test may then override single routes before startPage() creates the page and
 * sets it going. From there the page works through its timers and the network, so most results are
 * awaited with the QTRY macros. The page borrows the session's AppState and is destroyed before
 * it.
 */
#include "demo_session.h"
#include "features/auth/login_page_state.h"
#include "standin_demo_signin.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace std::chrono_literals;
using zuvo::AppState;
using zuvo::InstanceConfig;
using zuvo::LoginPageState;
using zuvo::testing::DemoSession;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;
namespace json = boost::json;

// The sign-in page's state against the development server's demo: each way
// of signing in, over real loopback TLS, through the session scope.
class TestLoginFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSession> m_session;
    // Points into m_session, as m_app does; both are valid from init() until cleanup() resets the
    // session.
    StandinServer *m_server = nullptr;
    AppState *m_app = nullptr;
    std::unique_ptr<LoginPageState> m_page;

    // A page over the demo server; polls every 30 ms, the other timers by hand.
    LoginPageState &startPage()
    {
        m_page = std::make_unique<LoginPageState>();
        m_page->setSession(m_app);
        // Set before start() so that the first timers already use it. One hour means not within a
        // test: the countdowns stand still and their texts can be compared exactly.
        m_page->setTiming({ 1h, 30ms, 1h });
        m_page->start();
        return *m_page;
    }

    bool signedIn() const { return m_app->auth()->state().signedIn(); }

private slots:
    void init()
    {
        m_session = std::make_unique<DemoSession>(DemoSession::Start::signedOut);
        m_server = &m_session->server();
        m_app = &m_session->state();
        zuvo::testing::DemoSignInOptions options;
        // With polls every 30 ms, 150 ms spans about five ticks and 1200 ms about forty, so the
        // scanned state lasts long enough for a QTRY check to catch it.
        options.qrScannedAfterMs = 150;
        options.qrConfirmedAfterMs = 1200; // room for "scanned" to be seen under load
        zuvo::testing::seedDemoSignIn(*m_server, options);
    }

    void cleanup()
    {
        // The page holds a pointer to the session's AppState, so it has to go first.
        m_page.reset();
        m_session.reset();
    }

    // The demo phone scans the ticket, then confirms it: the desktop signs in.
    void qrTicketIsScannedThenConfirmed()
    {
        LoginPageState &page = startPage();
        QCOMPARE(page.headerHost(), m_server->host());
        QTRY_COMPARE(page.qrState(), LoginPageState::QrState::Pending);
        // Exact because the countdown timer does not fire during the test.
        QCOMPARE(page.qrSecondsLeft(), 300);
        QVERIFY(page.qrPayload().startsWith(QStringLiteral("zuvo://qr-login?ticket=")));
        QTRY_COMPARE(page.qrState(), LoginPageState::QrState::Scanned);
        QTRY_VERIFY(signedIn());
        // Polling has to end with the sign-in, or the page would go on asking about a used ticket.
        QVERIFY(!page.pollRunning());
        QCOMPARE(m_app->auth()->state().user()->id(), zuvo::testing::demoCredentials().userId);

        const auto polls = m_server->requestsTo("GET", QStringLiteral("/zuvo/auth/qr/status"));
        QVERIFY(polls.size() >= 3);
        // A single ticket serves the whole flow: the polls carry the one the page still shows.
        for (const auto &poll : polls)
            QCOMPARE(poll.query.queryItemValue(QStringLiteral("ticket")), page.qrTicket());
    }

    // A status answer slower than the polling interval: the ticks in
    // between send nothing, so each request waits for the answer before it.
    void slowStatusAnswersAreNotPiledUp()
    {
        constexpr int answerMs = 300;
        // Overrides the seeded route. The status stays pending, so polling goes on for as long as
        // the test needs.
        m_server->respond("GET", QStringLiteral("/zuvo/auth/qr/status"),
                          StandinReply::json({ { "status", "pending" } }).after(answerMs));
        QElapsedTimer clock;
        clock.start();
        QList<qint64> sent;
        // Connected before the page starts, so the first poll is recorded too.
        connect(m_server, &StandinServer::requestReceived, this,
                [&](const zuvo::testing::StandinRequest &request) {
                    if (request.path == QLatin1String("/zuvo/auth/qr/status"))
                        sent.append(clock.elapsed());
                });
        LoginPageState &page = startPage();
        QTRY_COMPARE(page.qrState(), LoginPageState::QrState::Pending);
        QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 4, 10000); // some 40 ticks of 30 ms
        // Ten ticks of 30 ms fit into one 300 ms answer. Requests sent on each tick would lie
        // about 30 ms apart, whereas waiting for the answer keeps them at 280 ms or more; the 20
        // ms are slack for timer inaccuracy.
        for (qsizetype i = 1; i < sent.size(); ++i)
            QVERIFY2(sent[i] - sent[i - 1] >= answerMs - 20,
                     qPrintable(QStringLiteral("request %1 came %2 ms after the one before")
                                    .arg(i)
                                    .arg(sent[i] - sent[i - 1])));
    }

    void ticketRequestFailuresShowTheirText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<LoginPageState::QrState>("state");
        QTest::addColumn<QString>("text");
        // The status code appears in the text for 500, while 404 and 501 share a general text
        // without it.
        QTest::newRow("500") << 500 << QByteArray() << LoginPageState::QrState::Error
                             << QStringLiteral("登录服务暂不可用（HTTP 500）");
        QTest::newRow("404: no QR service") << 404 << QByteArray() << LoginPageState::QrState::Error
                                            << QStringLiteral("二维码加载失败，请稍后重试");
        QTest::newRow("501: no QR service") << 501 << QByteArray() << LoginPageState::QrState::Error
                                            << QStringLiteral("二维码加载失败，请稍后重试");
        // A missing lifetime falls back to 300 seconds, shown as 5:00. A lifetime of 0 in the next
        // row is present but unusable, and is an error instead of taking the fallback.
        QTest::newRow("no lifetime: 5:00")
            << 200 << QByteArray(R"({"ticket":"abc"})") << LoginPageState::QrState::Pending
            << QStringLiteral("打开 ZUVONelu App 扫一扫登录（5:00 后过期）");
        QTest::newRow("lifetime 0")
            << 200 << QByteArray(R"({"ticket":"abc","expires_in":0})")
            << LoginPageState::QrState::Error << QStringLiteral("登录响应异常，请稍后重试");
        // A ticket of the wrong type and an empty one are treated alike: the reply counts as
        // malformed although its status is 200.
        QTest::newRow("ticket not text")
            << 200 << QByteArray(R"({"ticket":7})") << LoginPageState::QrState::Error
            << QStringLiteral("登录响应异常，请稍后重试");
        QTest::newRow("empty ticket")
            << 200 << QByteArray(R"({"ticket":""})") << LoginPageState::QrState::Error
            << QStringLiteral("登录响应异常，请稍后重试");
    }

    void ticketRequestFailuresShowTheirText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(LoginPageState::QrState, state);
        QFETCH(QString, text);
        // An empty body column stands for an error reply with that status; other rows send their
        // body unchanged.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/qr/create"),
                          body.isEmpty() ? StandinReply::error(status, "Failed")
                                         : StandinReply::raw(body, "application/json", status));
        // Keeps the row that gets a ticket in Pending, as the polls that follow will not move it
        // on.
        m_server->respond("GET", QStringLiteral("/zuvo/auth/qr/status"),
                          StandinReply::json({ { "status", "pending" } }));
        LoginPageState &page = startPage();
        QTRY_COMPARE(page.qrState(), state);
        // Errors are worded in the message, a live ticket in the instruction, so the state decides
        // which text to read.
        QCOMPARE(state == LoginPageState::QrState::Error ? page.qrMessage() : page.qrInstruction(),
                 text);
    }

    void unreachableServerAsksToCheckTheNetwork()
    {
        // Has to precede startPage(), since starting the page requests the ticket. A refused
        // connection brings no HTTP status, which is why the text speaks of the network.
        m_app->setInstanceConfig(InstanceConfig(QStringLiteral("127.0.0.1:1"))); // nothing listens
        LoginPageState &page = startPage();
        QTRY_COMPARE(page.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(page.qrMessage(), QStringLiteral("无法连接登录服务，请检查网络后重试"));
    }

    void smsCodeSignsIn()
    {
        LoginPageState &page = startPage();
        QSignalSpy notices(&page, &LoginPageState::notice);
        const auto demo = zuvo::testing::demoCredentials();
        page.showSmsSection();
        page.setPhone(demo.phone);
        page.sendCode();
        // Awaited before notices[0] is read, which would be out of range while the list is empty.
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("验证码已发送"));
        // Stays at 60 because the resend timer is one of those set to an hour.
        QCOMPARE(page.sendCodeLabel(), QStringLiteral("60s 后重发"));
        const auto sent
            = m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/phone/send-code"));
        QCOMPARE(sent.size(), 1);
        // Compares the whole body, so a further field beside the phone would fail as well.
        QCOMPARE(sent[0].json, json::value(json::object { { "phone", demo.phone.toStdString() } }));

        // A wrong code leaves the page usable: busy() ends, nobody is signed in, and the right
        // code then works without another one being sent.
        page.setCode(QStringLiteral("000000"));
        page.submit();
        QTRY_COMPARE(page.authError(), QStringLiteral("手机号或验证码错误，请检查后重试"));
        QVERIFY(!page.busy());
        QVERIFY(!signedIn());

        page.setCode(demo.smsCode);
        page.submit();
        QTRY_VERIFY(signedIn());
        QVERIFY(page.authError().isEmpty());
        QVERIFY(m_app->auth()->state().justLoggedInByPhone());
    }

    void passwordSignsIn_data()
    {
        QTest::addColumn<bool>("byPhone");
        QTest::newRow("account and password") << false;
        QTest::newRow("phone number and code as the password") << true;
    }

    void passwordSignsIn()
    {
        QFETCH(bool, byPhone);
        LoginPageState &page = startPage();
        const auto demo = zuvo::testing::demoCredentials();
        page.showSmsSection();
        page.setPasswordMode(true);
        // The same field takes an e-mail address or a phone number, and its content decides which
        // endpoint is used and how a failure is worded.
        page.setAccount(byPhone ? demo.phone : demo.email);
        page.setPassword(QStringLiteral("654321"));
        page.submit();
        QTRY_VERIFY(!page.authError().isEmpty());
        QCOMPARE(page.authError(),
                 byPhone ? QStringLiteral("手机号或验证码错误，请检查后重试")
                         : QStringLiteral("账号或密码错误，请检查后重试"));

        page.setPassword(byPhone ? demo.smsCode : demo.password);
        page.submit();
        QTRY_VERIFY(signedIn());
        // A phone number goes to the phone endpoint twice, once with 654321 and once with the
        // right code. An e-mail address does not reach it at all.
        QCOMPARE(m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/phone/login")).size(),
                 byPhone ? 2 : 0);
        // The chat server's session may follow the signed-in state.
        QTRY_VERIFY(
            !m_server->requestsTo("POST", QStringLiteral("/api/auth/session/login")).isEmpty());
    }
};

// The page state is tested without a window, so a QCoreApplication is enough; it supplies the
// event loop that timers and sockets need.
QTEST_GUILESS_MAIN(TestLoginFlows)
#include "tst_login_flows.moc"
