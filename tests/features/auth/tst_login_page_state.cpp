/*
 * Drives the login page through its three ways in, QR ticket, SMS code and password, with a
 * scripted login in place of the network. The script records what the page asks for and leaves the
 * answers to the test, which settles them in the order it wants. A ticket goes from start to a
 * resolved answer, then through polls to a sign-in or an ended card; the forms go from setters
 * through submit to a recorded sign-in call. Answers reach the page through the event loop, so a
 * check that depends on one waits with QTRY, while effects of a direct call are compared at once.
 */
#include "config/built_in_settings.h"
#include "core/api/api_not_open_exception.h"
#include "core/api/http_error.h"
#include "core/models/json_reader.h"
#include "features/auth/login_page_state.h"
#include "scripted_login.h"
#include "state/auth_state.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
using zuvo::AuthState;
using zuvo::LoginPageState;
using zuvo::QrTicket;
using zuvo::testing::ScriptedLogin;
namespace json = boost::json;

// The failure column of failedTicketRequestsShowTheirText holds an exception_ptr, and
// QTest::addColumn and QFETCH handle their values through the Qt metatype system.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Timers that never fire by themselves: the test ticks them.
LoginPageState::Timing handTimers()
{
    // An hour outlasts a test slot, so a countdown of 300 s is walked by 300 calls of
    // countdownTick and takes no real time.
    return { 1h, 1h, 1h };
}

} // namespace

class TestLoginPageState : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedLogin> m_script;
    // Rebuilt by init for each slot, so references handed out by started and withTicket end with
    // the slot, or earlier where a test resets the pointer itself.
    std::unique_ptr<LoginPageState> m_state;

    // Calling start sends the first ticket request before it returns, which is why callers may use
    // m_script->tickets.last() straight away.
    LoginPageState &started()
    {
        m_state->start();
        return *m_state;
    }

    // Starts the page and hands out a ticket.
    LoginPageState &withTicket(const QString &ticket = QStringLiteral("t1"), int lifetime = 300)
    {
        // Has to come first: the ticket request resolved on the next line does not exist until the
        // page has started.
        started();
        m_script->tickets.last().resolve(QrTicket { ticket, lifetime });
        // QTRY_COMPARE leaves its function with a bare return, which would not compile in a
        // function returning a reference. The lambda gives it a void function to leave. After a
        // failed wait the helper still returns the page, so the calling test runs on with its
        // failure recorded.
        [&] {
            QTRY_COMPARE(m_state->qrState(), LoginPageState::QrState::Pending);
        }();
        return *m_state;
    }

    // Needs a pollTick before it, as it settles the newest status request. An empty pollingTicket
    // shows that the page has handled the answer, so callers can compare the new state directly. A
    // confirmed ticket with a session is resolved by hand instead, since that test waits for the
    // sign-in call.
    void answerStatus(const json::object &answer)
    {
        m_script->statuses.last().resolve(answer);
        QTRY_VERIFY(m_state->pollingTicket().isEmpty());
    }

private slots:
    // QTest runs this before every slot and every data row, so counts such as tickets.size() start
    // from zero. Operations and timing are set here because start, called later by the tests,
    // already sends a request through them.
    void init()
    {
        m_script = std::make_shared<ScriptedLogin>();
        m_state = std::make_unique<LoginPageState>();
        m_state->setOperations(ScriptedLogin::operations(m_script));
        m_state->setTiming(handTimers());
    }

    // The page is destroyed before the script it talks to. Resetting a pointer that a test has
    // already emptied does nothing, so answersAfterThePageIsGoneChangeNothing may drop the page
    // early.
    void cleanup()
    {
        m_state.reset();
        m_script.reset();
    }

    // A page without a session asks nobody and signs nobody in: the card
    // offers a retry, the forms refuse quietly.
    void withoutASessionNothingIsAsked()
    {
        // A page of its own, because m_state already has the scripted operations from init.
        LoginPageState state;
        state.setSession(nullptr);
        QSignalSpy notices(&state, &LoginPageState::notice);
        state.start();
        QTRY_COMPARE(state.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(state.qrOverlayButton(), QStringLiteral("重试"));
        // Both values would pass the form checks, so the refusals below come from the missing
        // session and not from bad input.
        state.setPhone(QStringLiteral("13812345678"));
        state.setCode(QStringLiteral("123456"));
        state.sendCode();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("发送失败，请稍后重试"));
        state.smsSubmit();
        QVERIFY(!state.busy());
        // Still the one notice from sendCode: smsSubmit added none, although its fields were
        // filled in correctly.
        QCOMPARE(notices.size(), 1);
    }

    // ---- QR ticket ----

    void ticketStartsLoadingThenPending()
    {
        LoginPageState &state = started();
        QCOMPARE(state.instanceText(), QStringLiteral("chat.example.cn"));
        // Compared without waiting, since start sets the loading state and sends the request in
        // the same call.
        QCOMPARE(state.qrState(), LoginPageState::QrState::Loading);
        // The generation counts ticket requests: 1 after start, 2 after the first refresh in
        // answersOfAnOlderTicketAreDropped.
        QCOMPARE(state.qrGeneration(), 1);
        QCOMPARE(m_script->tickets.size(), 1);
        QVERIFY(!state.countdownRunning());

        // The characters +, / and = are ones that URL encoding can replace, so an encoded payload
        // would differ from the text expected below.
        m_script->tickets.last().resolve(QrTicket { QStringLiteral("a+b/c=="), 300 });
        QTRY_COMPARE(state.qrState(), LoginPageState::QrState::Pending);
        QCOMPARE(state.qrTicket(), QStringLiteral("a+b/c=="));
        // The ticket goes into the payload exactly as received.
        QCOMPARE(state.qrPayload(), QStringLiteral("zuvo://qr-login?ticket=a+b/c=="));
        QCOMPARE(state.qrInstruction(),
                 QStringLiteral("打开 ZUVONelu App 扫一扫登录（5:00 后过期）"));
        QVERIFY(state.countdownRunning());
        QVERIFY(state.pollRunning());
        QVERIFY(m_script->statusTickets.isEmpty()); // the first poll waits its 2 s
    }

    void countdownShowsMinutesAndSecondsThenExpires_data()
    {
        // The second column is the text shown as soon as the ticket arrives. Seconds are padded to
        // two digits and minutes are not: 65 s is one minute and five seconds, so 1:05, and 9 s
        // gives 0:09.
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<QString>("first");
        QTest::newRow("300 s") << 300 << QStringLiteral("5:00");
        QTest::newRow("65 s") << 65 << QStringLiteral("1:05");
        QTest::newRow("9 s") << 9 << QStringLiteral("0:09");
        QTest::newRow("1 s") << 1 << QStringLiteral("0:01");
    }

    void countdownShowsMinutesAndSecondsThenExpires()
    {
        QFETCH(int, lifetime);
        QFETCH(QString, first);
        LoginPageState &state = withTicket(QStringLiteral("t1"), lifetime);
        QVERIFY(state.qrInstruction().endsWith(QStringLiteral("（") + first
                                               + QStringLiteral(" 后过期）")));

        // Runs lifetime - 1 ticks, each of which must leave the ticket pending. For 300 s that is
        // 299 ticks, down to 1 second left; for 1 s the loop is skipped and the tick after it ends
        // the ticket.
        for (int tick = 1; tick < lifetime; ++tick) {
            state.countdownTick();
            QCOMPARE(state.qrState(), LoginPageState::QrState::Pending);
            QCOMPARE(state.qrSecondsLeft(), lifetime - tick);
        }
        QCOMPARE(state.qrSecondsLeft(), 1); // 0:00 is never shown
        // The tick that would reach zero ends the ticket instead and stops both timers, so an
        // expired ticket is no longer polled.
        state.countdownTick();
        QCOMPARE(state.qrState(), LoginPageState::QrState::Expired);
        QVERIFY(!state.countdownRunning());
        QVERIFY(!state.pollRunning());
        // The instruction loses its countdown part once the ticket is no longer pending; the
        // scanned state shows the same short text.
        QCOMPARE(state.qrInstruction(), QStringLiteral("打开 ZUVONelu App 扫一扫登录"));
        QCOMPARE(state.qrOverlayTitle(), QStringLiteral("二维码已过期"));
        QCOMPARE(state.qrOverlaySubtitle(), QStringLiteral("点击下方按钮刷新"));
        QCOMPARE(state.qrOverlayButton(), QStringLiteral("刷新二维码"));
    }

    void failedTicketRequestsShowTheirText_data()
    {
        // A null failure means the request succeeds with the ticket and lifetime of the row;
        // otherwise it is rejected with that exception and the two values are not used.
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<QString>("message");
        const QString malformed = QStringLiteral("登录响应异常，请稍后重试");
        QTest::newRow("empty ticket") << std::exception_ptr() << QString() << 300 << malformed;
        // The ticket text is filled in here and in the next row, so the lifetime alone makes the
        // answer malformed. The row above does the reverse, with a good lifetime and an empty
        // ticket.
        QTest::newRow("lifetime 0")
            << std::exception_ptr() << QStringLiteral("t") << 0 << malformed;
        QTest::newRow("negative lifetime")
            << std::exception_ptr() << QStringLiteral("t") << -5 << malformed;
        // An answer that cannot be read as JSON of the expected type gets the same text as one
        // with unusable values.
        QTest::newRow("wrong answer type") << std::make_exception_ptr(zuvo::JsonTypeError("ticket"))
                                           << QString() << 0 << malformed;
        // Builds an HttpError with a response only when there is a status. This is what separates
        // the rows: with 500 the message names the status, without a response it speaks of the
        // connection.
        const auto httpError = [](std::optional<int> status, zuvo::HttpErrorKind kind) {
            std::optional<zuvo::HttpResponse> response;
            if (status)
                response = zuvo::HttpResponse { *status, {}, {} };
            return std::make_exception_ptr(
                zuvo::HttpError(kind, "POST", QStringLiteral("/auth/qr/create"),
                                QUrl(QStringLiteral("https://h/zuvo/auth/qr/create")), response));
        };
        QTest::newRow("HTTP 500") << httpError(500, zuvo::HttpErrorKind::badResponse) << QString()
                                  << 0 << QStringLiteral("登录服务暂不可用（HTTP 500）");
        QTest::newRow("no connection")
            << httpError(std::nullopt, zuvo::HttpErrorKind::connectionError) << QString() << 0
            << QStringLiteral("无法连接登录服务，请检查网络后重试");
        QTest::newRow("time-out") << httpError(std::nullopt, zuvo::HttpErrorKind::receiveTimeout)
                                  << QString() << 0
                                  << QStringLiteral("无法连接登录服务，请检查网络后重试");
        // This exception gets the same general text as an unknown one, so the two last rows share
        // their message.
        QTest::newRow("no QR service yet")
            << std::make_exception_ptr(zuvo::ApiNotOpenException()) << QString() << 0
            << QStringLiteral("二维码加载失败，请稍后重试");
        QTest::newRow("anything else")
            << std::make_exception_ptr(std::runtime_error("boom")) << QString() << 0
            << QStringLiteral("二维码加载失败，请稍后重试");
    }

    void failedTicketRequestsShowTheirText()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, ticket);
        QFETCH(int, lifetime);
        QFETCH(QString, message);
        LoginPageState &state = started();
        // An exception_ptr converts to false when it is null, which picks the successful answer
        // for the malformed rows.
        if (failure)
            m_script->tickets.last().reject(failure);
        else
            m_script->tickets.last().resolve(QrTicket { ticket, lifetime });
        QTRY_COMPARE(state.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(state.qrMessage(), message);
        // Even a row that came with a ticket text, such as "lifetime 0", must not leave it on the
        // page.
        QVERIFY(state.qrTicket().isEmpty());
        QVERIFY(!state.countdownRunning());
        QCOMPARE(state.qrOverlayTitle(), QStringLiteral("无法加载二维码"));
        QCOMPARE(state.qrOverlaySubtitle(), message);
        QCOMPARE(state.qrOverlayButton(), QStringLiteral("重试"));

        // "重试" asks again.
        state.refreshQrTicket();
        // The refresh clears the old message and sends the second request before it returns, so
        // nothing has to be waited for.
        QCOMPARE(state.qrState(), LoginPageState::QrState::Loading);
        QVERIFY(state.qrMessage().isEmpty());
        QCOMPARE(m_script->tickets.size(), 2);
    }

    // Walks one ticket through pending, scanned, an unknown status, a lost poll and expiry. The
    // steps build on each other: the unknown status and the lost poll are sent while the ticket is
    // scanned, to show that neither moves it back to pending.
    void statusAnswersMoveTheTicketAlong()
    {
        LoginPageState &state = withTicket();

        state.pollTick();
        QCOMPARE(m_script->statusTickets, QStringList { QStringLiteral("t1") });
        answerStatus({}); // no status: still pending
        QCOMPARE(state.qrState(), LoginPageState::QrState::Pending);

        state.pollTick();
        answerStatus({ { "status", "scanned" } });
        QCOMPARE(state.qrState(), LoginPageState::QrState::Scanned);
        QCOMPARE(state.qrOverlayTitle(), QStringLiteral("扫码成功"));
        QCOMPARE(state.qrOverlaySubtitle(), QStringLiteral("请在手机上确认登录"));
        QVERIFY(state.qrOverlayButton().isEmpty());
        QCOMPARE(state.qrInstruction(), QStringLiteral("打开 ZUVONelu App 扫一扫登录"));

        state.pollTick();
        // A status the page does not know keeps the state reached so far, here Scanned, and the
        // polling goes on.
        answerStatus({ { "status", "something new" } });
        QCOMPARE(state.qrState(), LoginPageState::QrState::Scanned);
        QVERIFY(state.pollRunning());

        // A lost poll shows a notice and polling goes on; the next answer
        // clears it.
        state.pollTick();
        // Rejected directly, because the message has to be seen first; the wait on pollingTicket
        // then shows that a failed request also frees the way for the next poll.
        m_script->statuses.last().reject(std::runtime_error("offline"));
        QTRY_COMPARE(state.qrMessage(), QStringLiteral("连接暂时中断，正在重试"));
        QTRY_VERIFY(state.pollingTicket().isEmpty());
        QCOMPARE(state.qrState(), LoginPageState::QrState::Scanned);
        QVERIFY(state.pollRunning());
        state.pollTick();
        answerStatus({ { "status", "scanned" } });
        QVERIFY(state.qrMessage().isEmpty());

        state.pollTick();
        answerStatus({ { "status", "expired" } });
        QCOMPARE(state.qrState(), LoginPageState::QrState::Expired);
        QVERIFY(!state.pollRunning());
        QVERIFY(!state.countdownRunning());

        state.pollTick(); // nothing left to ask
        // Six ticks have asked so far: no status, scanned, unknown, lost, scanned again and
        // expired. The seventh came after the expiry and added no request.
        QCOMPARE(m_script->statusTickets.size(), 6);
    }

    void confirmedTicketSignsInWithItsSession()
    {
        LoginPageState &state = withTicket();
        // Set with blanks around it to show that the host handed to the sign-in is trimmed.
        state.setInstanceText(QStringLiteral("  chat.example.cn "));
        state.pollTick();
        const json::object session {
            { "_id", "s1" }, { "user_id", "u1" }, { "token", "tok" }, { "name", "zuvo-app" }
        };
        m_script->statuses.last().resolve(
            json::object { { "status", "confirmed" }, { "session", session } });
        QTRY_COMPARE(m_script->signInCalls.size(), 1);
        QCOMPARE(m_script->signInCalls[0].kind, QStringLiteral("qr"));
        QCOMPARE(m_script->signInCalls[0].host, QStringLiteral("chat.example.cn"));
        // The session is passed on whole as JSON text. Boost.JSON keeps the members of an object
        // in insertion order, so the two texts match only if nothing was dropped, added or moved.
        QCOMPARE(m_script->signInCalls[0].first, QString::fromStdString(json::serialize(session)));
        // While the sign-in runs the card stays as it was, timers stopped.
        QCOMPARE(state.qrState(), LoginPageState::QrState::Pending);
        QVERIFY(!state.pollRunning());
        QVERIFY(!state.countdownRunning());

        // A sign-in that ends with false puts the card into its error state, with a text that asks
        // for a new scan, and frees pollingTicket.
        m_script->signIns.last().resolve(false);
        QTRY_COMPARE(state.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(state.qrMessage(), QStringLiteral("登录未完成，请重新扫码"));
        QVERIFY(state.pollingTicket().isEmpty());
    }

    void confirmedWithoutSessionIsAnError_data()
    {
        // The answers are kept as text and parsed in the test, so that a QString column is enough.
        // In the second row a session member is present but is a string, which counts as missing.
        QTest::addColumn<QString>("answer");
        QTest::newRow("missing") << QStringLiteral(R"({"status":"confirmed"})");
        QTest::newRow("not an object")
            << QStringLiteral(R"({"status":"confirmed","session":"tok"})");
    }

    void confirmedWithoutSessionIsAnError()
    {
        QFETCH(QString, answer);
        LoginPageState &state = withTicket();
        state.pollTick();
        answerStatus(json::parse(answer.toStdString()).as_object());
        QCOMPARE(state.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(state.qrMessage(), QStringLiteral("登录响应异常，请重新扫码"));
        // The page checks the session before signing in, so a bad answer does not reach the
        // sign-in operation.
        QVERIFY(m_script->signInCalls.isEmpty());
        QVERIFY(!state.pollRunning());
    }

    // A slow status answer makes the ticks in between skip.
    void onlyOneStatusRequestIsInFlight()
    {
        LoginPageState &state = withTicket();
        // The first tick sends the request and sets pollingTicket; the next two find it set and
        // send nothing. Without this, answers slower than the poll interval would pile up
        // requests.
        state.pollTick();
        state.pollTick();
        state.pollTick();
        QCOMPARE(m_script->statusTickets.size(), 1);
        QCOMPARE(state.pollingTicket(), QStringLiteral("t1"));

        answerStatus({ { "status", "pending" } });
        state.pollTick();
        QCOMPARE(m_script->statusTickets.size(), 2);
    }

    void answersOfAnOlderTicketAreDropped()
    {
        LoginPageState &state = withTicket(QStringLiteral("old"));
        state.pollTick();
        // The handle is kept so that this request can be answered after the page has moved on to
        // another ticket.
        auto oldStatus = m_script->statuses.last();

        // Refresh while the status request is in flight.
        state.refreshQrTicket();
        QCOMPARE(state.qrGeneration(), 2);
        // Has to be taken before the next refresh, after which tickets.last() is the newer
        // request.
        auto slowTicket = m_script->tickets.last();
        state.refreshQrTicket(); // and once more before the ticket arrives
        m_script->tickets.last().resolve(QrTicket { QStringLiteral("new"), 120 });
        QTRY_COMPARE(state.qrTicket(), QStringLiteral("new"));

        // A confirmed status with a session would start a sign-in if the page took it for the new
        // ticket, so an empty signInCalls shows that it was dropped.
        oldStatus.resolve(json::object { { "status", "confirmed" },
                                         { "session", json::object { { "token", "x" } } } });
        slowTicket.resolve(QrTicket { QStringLiteral("stale"), 300 });
        // Nothing signals that an answer was dropped, so the test gives the event loop 20 ms to
        // deliver both late answers before it checks that nothing changed.
        QTest::qWait(20);
        QCOMPARE(state.qrTicket(), QStringLiteral("new"));
        QCOMPARE(state.qrState(), LoginPageState::QrState::Pending);
        // The lifetimes differ on purpose: 300 here would mean that the stale ticket had replaced
        // the new one.
        QCOMPARE(state.qrSecondsLeft(), 120);
        QVERIFY(m_script->signInCalls.isEmpty());
        QVERIFY(state.pollingTicket().isEmpty());

        // The new ticket polls for itself.
        state.pollTick();
        QCOMPARE(m_script->statusTickets.last(), QStringLiteral("new"));
    }

    void answersAfterThePageIsGoneChangeNothing()
    {
        withTicket();
        m_state->pollTick();
        auto status = m_script->statuses.last();
        m_state->refreshQrTicket();
        auto ticket = m_script->tickets.last();
        // Destroys the page while a status request and a ticket request are both open, so both
        // kinds of late answer meet a page that no longer exists.
        m_state.reset();
        status.resolve(json::object { { "status", "scanned" } });
        ticket.resolve(QrTicket { QStringLiteral("late"), 300 });
        QTest::qWait(20); // nothing to crash into
        QVERIFY(m_script->signInCalls.isEmpty());
    }

    void backToTheQrSectionRefreshesOnlyAnEndedTicket()
    {
        LoginPageState &state = withTicket();
        state.showSmsSection();
        QVERIFY(state.smsMode());
        state.countdownTick(); // the timers keep running behind the form
        QCOMPARE(state.qrSecondsLeft(), 299);
        state.showQrSection();
        QVERIFY(!state.smsMode());
        // The ticket is still pending, so coming back keeps it and sends no second request. The
        // same way back after the expiry below requests a new one.
        QCOMPARE(m_script->tickets.size(), 1);

        state.pollTick();
        answerStatus({ { "status", "expired" } });
        state.showSmsSection();
        state.showQrSection();
        QCOMPARE(m_script->tickets.size(), 2);
        QCOMPARE(state.qrState(), LoginPageState::QrState::Loading);
    }

    // ---- SMS code ----

    void phoneNumbersAreCheckedTrimmed_data()
    {
        // The rows give the rule: eleven ASCII digits, counted after trimming, that begin with 1.
        // As second digit 3, 5 and 9 pass, while 0 and 2 are refused. Blanks around the number are
        // dropped, but one inside makes it invalid.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("13") << QStringLiteral("13812345678") << true;
        QTest::newRow("19") << QStringLiteral("19912345678") << true;
        QTest::newRow("spaces around") << QStringLiteral("  15012345678 ") << true;
        QTest::newRow("second digit 2") << QStringLiteral("12812345678") << false;
        QTest::newRow("second digit 0") << QStringLiteral("10812345678") << false;
        QTest::newRow("ten digits") << QStringLiteral("1381234567") << false;
        QTest::newRow("twelve digits") << QStringLiteral("138123456789") << false;
        QTest::newRow("space inside") << QStringLiteral("138 12345678") << false;
        // QChar::isDigit is true for full-width digits too, so a check built on it would let this
        // row pass.
        QTest::newRow("full-width digits") << QStringLiteral("１３８１２３４５６７８") << false;
        QTest::newRow("line feed after") << QStringLiteral("13812345678\n") << true; // trimmed
    }

    void phoneNumbersAreCheckedTrimmed()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QSignalSpy changed(m_state.get(), &LoginPageState::phoneValidChanged);
        m_state->setPhone(phone);
        QCOMPARE(m_state->phoneValid(), valid);
        QCOMPARE(m_state->canSendCode(), valid);
        // The added blank changes the text but not the trimmed number. A valid row has therefore
        // one change, from the empty field to valid, and an invalid row has none.
        m_state->setPhone(phone + QStringLiteral(" "));
        QCOMPARE(changed.count(), valid ? 1 : 0); // only real changes are announced
    }

    void sentCodeStartsTheResendWait()
    {
        LoginPageState &state = started();
        QSignalSpy notices(&state, &LoginPageState::notice);
        state.setInstanceText(QStringLiteral(" other.example.cn "));
        state.setPhone(QStringLiteral(" 13812345678 "));
        QCOMPARE(state.sendCodeLabel(), QStringLiteral("获取验证码"));

        state.sendCode();
        QCOMPARE(m_script->smsPhones, QStringList { QStringLiteral("13812345678") });
        QCOMPARE(m_script->configs.size(), 1);
        QCOMPARE(m_script->configs[0].host(), QStringLiteral("other.example.cn"));
        // An empty optional means that the code was sent. A text, as in
        // failedCodeRequestShowsItsText, is the error to show.
        m_script->smsSends.last().resolve(std::nullopt);
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("验证码已发送"));
        QCOMPARE(state.resendSeconds(), 60);
        QCOMPARE(state.sendCodeLabel(), QStringLiteral("60s 后重发"));
        QVERIFY(!state.canSendCode());
        QVERIFY(state.resendRunning());

        state.sendCode(); // disabled: nothing is sent
        QCOMPARE(m_script->smsPhones.size(), 1);

        // 59 ticks take the wait from 60 to 1; the one after the loop reaches 0, which brings back
        // the plain label and stops the timer.
        for (int tick = 1; tick < 60; ++tick)
            state.resendTick();
        QCOMPARE(state.sendCodeLabel(), QStringLiteral("1s 后重发"));
        state.resendTick();
        QCOMPARE(state.resendSeconds(), 0);
        QCOMPARE(state.sendCodeLabel(), QStringLiteral("获取验证码"));
        QVERIFY(state.canSendCode());
        QVERIFY(!state.resendRunning());

        // Stays disabled while the number is invalid, or a sign-in runs.
        state.setPhone(QStringLiteral("1381234567"));
        QVERIFY(!state.canSendCode());
        state.setPhone(QStringLiteral("13812345678"));
        // The third argument of AuthState is what busy reports. The number is valid again at this
        // point, so the running sign-in alone disables the button.
        state.setAuthState(AuthState({}, {}, true));
        QVERIFY(!state.canSendCode());
        QVERIFY(state.busy());
    }

    void failedCodeRequestShowsItsText()
    {
        LoginPageState &state = started();
        QSignalSpy notices(&state, &LoginPageState::notice);
        state.setPhone(QStringLiteral("13812345678"));
        state.sendCode();
        m_script->smsSends.last().resolve(QStringLiteral("操作过于频繁，请稍后重试"));
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("操作过于频繁，请稍后重试"));
        // A refused request starts no wait, so the user can ask again at once.
        QCOMPARE(state.resendSeconds(), 0);
        QVERIFY(state.canSendCode());
    }

    void formsAreCheckedBeforeSigningIn_data()
    {
        // A row with a notice expects a refusal and leaves the last three columns empty. A row
        // without one expects a sign-in of the given kind with the two values as they are sent.
        QTest::addColumn<bool>("passwordMode");
        QTest::addColumn<QString>("first"); // phone or account
        QTest::addColumn<QString>("second"); // code or password
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentFirst");
        QTest::addColumn<QString>("sentSecond");

        QTest::newRow("sms: bad phone")
            << false << QStringLiteral("1381234567") << QStringLiteral("123456")
            << QStringLiteral("请输入正确的手机号") << QString() << QString() << QString();
        QTest::newRow("sms: five digits")
            << false << QStringLiteral("13812345678") << QStringLiteral("12345")
            << QStringLiteral("请输入 6 位短信验证码") << QString() << QString() << QString();
        QTest::newRow("sms: full-width code")
            << false << QStringLiteral("13812345678") << QStringLiteral("１２３４５６")
            << QStringLiteral("请输入 6 位短信验证码") << QString() << QString() << QString();
        QTest::newRow("sms: trimmed")
            << false << QStringLiteral(" 13812345678 ") << QStringLiteral(" 654321 ") << QString()
            << QStringLiteral("phone") << QStringLiteral("13812345678") << QStringLiteral("654321");
        QTest::newRow("password: empty account")
            << true << QStringLiteral("  ") << QStringLiteral("secret")
            << QStringLiteral("请输入账号和密码") << QString() << QString() << QString();
        QTest::newRow("password: empty password")
            << true << QStringLiteral("a@b.cn") << QString() << QStringLiteral("请输入账号和密码")
            << QString() << QString() << QString();
        // Blanks can belong to a password, so it is sent untouched while the account is trimmed.
        QTest::newRow("password: account trimmed, password as typed")
            << true << QStringLiteral(" a@b.cn ") << QStringLiteral(" s3cret ") << QString()
            << QStringLiteral("password") << QStringLiteral("a@b.cn") << QStringLiteral(" s3cret ");
        // In password mode the input decides: a valid phone number with six digits goes the way of
        // the SMS code, with kind "phone".
        QTest::newRow("password: phone with six digits signs in by code")
            << true << QStringLiteral("13812345678") << QStringLiteral("123456") << QString()
            << QStringLiteral("phone") << QStringLiteral("13812345678") << QStringLiteral("123456");
        QTest::newRow("password: phone with a password")
            << true << QStringLiteral("13812345678") << QStringLiteral("secret1")
            << QStringLiteral("手机号登录请输入 6 位短信验证码") << QString() << QString()
            << QString();
        // The second field is not trimmed in this mode, so the line feed counts and the code is
        // refused. A regular expression ending in $ would accept it, because $ also matches before
        // a final line feed.
        QTest::newRow("password: phone with a code and a line feed")
            << true << QStringLiteral("13812345678") << QStringLiteral("123456\n")
            << QStringLiteral("手机号登录请输入 6 位短信验证码") << QString() << QString()
            << QString();
        // With 2 as its second digit this is no valid phone number, so it is treated as an
        // ordinary account and the six digits as its password.
        QTest::newRow("password: not quite a phone")
            << true << QStringLiteral("12812345678") << QStringLiteral("123456") << QString()
            << QStringLiteral("password") << QStringLiteral("12812345678")
            << QStringLiteral("123456");
    }

    void formsAreCheckedBeforeSigningIn()
    {
        QFETCH(bool, passwordMode);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, notice);
        QFETCH(QString, kind);
        QFETCH(QString, sentFirst);
        QFETCH(QString, sentSecond);
        LoginPageState &state = started();
        QSignalSpy notices(&state, &LoginPageState::notice);
        state.setInstanceText(QStringLiteral(" chat.example.cn "));
        state.setPasswordMode(passwordMode);
        if (passwordMode) {
            state.setAccount(first);
            state.setPassword(second);
        } else {
            state.setPhone(first);
            state.setCode(second);
        }
        // One call serves both forms; the mode set above decides which fields are read.
        state.submit();

        if (!notice.isEmpty()) {
            QCOMPARE(notices.count(), 1);
            QCOMPARE(notices[0][0].toString(), notice);
            QVERIFY(m_script->signInCalls.isEmpty());
            return;
        }
        QCOMPARE(notices.count(), 0);
        // Compared without waiting, as submit reaches the sign-in operation before it returns.
        QCOMPARE(m_script->signInCalls.size(), 1);
        const ScriptedLogin::SignIn &call = m_script->signInCalls[0];
        QCOMPARE(call.kind, kind);
        QCOMPARE(call.host, QStringLiteral("chat.example.cn"));
        QCOMPARE(call.first, sentFirst);
        QCOMPARE(call.second, sentSecond);
    }

    // The error under the fields is the session's outcome of what the
    // fields sent; an error left from before or from a QR sign-in stays off
    // them (the QR card has its own).
    void signInErrorsComeFromTheSession()
    {
        const QString wrong = QStringLiteral("账号或密码错误，请检查后重试");
        LoginPageState &state = withTicket();
        // The fourth argument is the session's error text. No field has been submitted yet, so the
        // page must not show it.
        state.setAuthState(AuthState({}, {}, false, wrong)); // nothing sent yet
        QCOMPARE(state.authError(), QString());

        state.pollTick(); // a QR sign-in that fails
        m_script->statuses.last().resolve(json::object {
            { "status", "confirmed" },
            { "session", json::object { { "user_id", "u1" }, { "token", "tok" } } } });
        QTRY_COMPARE(m_script->signInCalls.size(), 1);
        // The session's side of a failing QR sign-in is played by hand: busy first, then the
        // error, and last the operation's own result, which moves the card to its error state.
        state.setAuthState(AuthState({}, {}, true));
        state.setAuthState(AuthState({}, {}, false, wrong));
        m_script->signIns.last().resolve(false);
        QTRY_COMPARE(state.qrState(), LoginPageState::QrState::Error);
        QCOMPARE(state.authError(), QString());

        // Created after the QR part so that its changes are not counted. The two expected signals
        // are the sign-in starting and its end with the error; filling in the fields and
        // submitting add none.
        QSignalSpy changed(&state, &LoginPageState::authChanged);
        state.setPasswordMode(true);
        state.setAccount(QStringLiteral("demo@zuvo.cn"));
        state.setPassword(QStringLiteral("pass word"));
        state.submit();
        state.setAuthState(AuthState({}, {}, true));
        QVERIFY(state.busy());
        state.setAuthState(AuthState({}, {}, false, wrong));
        QVERIFY(!state.busy());
        QCOMPARE(state.authError(), wrong);
        QCOMPARE(changed.count(), 2);
    }

    // ---- header ----

    // The header names the host the sign-in goes to, shown field or not.
    void headerNamesTheHostOfTheSignIn_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<bool>("showInstance");
        QTest::addColumn<QString>("header");
        QTest::newRow("field hidden")
            << QStringLiteral("127.0.0.1:8443") << false << QStringLiteral("127.0.0.1:8443");
        QTest::newRow("field shown, trimmed")
            << QStringLiteral(" chat.example.cn ") << true << QStringLiteral("chat.example.cn");
        // A field with nothing but blanks falls back to the built-in default host.
        QTest::newRow("empty") << QStringLiteral("  ") << true << zuvo::settings::defaultHost();
    }

    void headerNamesTheHostOfTheSignIn()
    {
        QFETCH(QString, instance);
        QFETCH(bool, showInstance);
        QFETCH(QString, header);
        m_state->setInstanceText(instance);
        m_state->setShowInstance(showInstance);
        QCOMPARE(m_state->headerHost(), header);
    }
};

// The page state needs an event loop for its answers but no window, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TestLoginPageState)
#include "tst_login_page_state.moc"
