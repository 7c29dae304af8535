#include "core/api/api_not_open_exception.h"
#include "core/api/http_error.h"
#include "session_fixture.h"
#include "state/ready_cache.h"

#include <QFile>
#include <QTest>
#include <boost/json.hpp>
#include <stdexcept>

using namespace zuvo;
using zuvo::testing::LogCapture;
using zuvo::testing::SessionFixture;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;
namespace json = boost::json;

namespace {

// A host as the sign-in page passes it: with a scheme and a path.
QString typedHost(const SessionFixture &f)
{
    // A sign-in given this text has to reduce it to the bare host before it configures or stores
    // anything.
    return QStringLiteral("https://") + f.server.host() + QStringLiteral("/app");
}

// Returns an empty string both when there is no user and when the user has no presence, so tests
// can compare without unwrapping two optionals.
QString presenceOf(const AuthState &state)
{
    return state.user() && state.user()->presence() ? *state.user()->presence() : QString();
}

} // namespace

class TestAuthController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LogCapture::install(); }
    // Runs before each test and each data row, so a count of log lines covers the current case
    // alone.
    void init() { LogCapture::clear(); }

    // ---- restore ----

    void restoresTheStoredSession()
    {
        SessionFixture f;
        const QString token = f.storeValidSession();
        QCoro::waitFor(f.auth().restore());

        QVERIFY(f.authState().signedIn());
        QCOMPARE(f.authState().session()->token(), token);
        QCOMPARE(f.authState().user()->username(), QStringLiteral("alice"));
        QCOMPARE(f.state->stoatClient()->token(), std::optional<QString>(token));
        // Restore reports the session as signed in before the link is up, so the link and the
        // snapshot are checked only after this wait.
        QVERIFY(f.waitConnected());
        QCOMPARE(f.link.received("Authenticate").size(), 1);
        QCOMPARE(f.link.received("Authenticate").at(0).at("token").as_string(),
                 token.toStdString());
        QVERIFY(f.state->ready());
        // The cache file is written some time after the snapshot is published, hence the retrying
        // check.
        QCOMPARE(f.state->ready()->servers().size(), 1);
        // The snapshot is kept for the next start.
        QTRY_VERIFY(QFile::exists(f.cacheFile()));
        QVERIFY(*ReadyCache(f.cacheDir.path()).load(SessionFixture::aliceId) == *f.state->ready());
    }

    // Offline start: the server cannot be asked, so the cached snapshot and
    // its own user stand in; the stored invisible presence applies.
    void restoresOfflineFromTheReadyCache()
    {
        SessionFixture f;
        f.storeValidSession();
        f.storeValue(storage_keys::selfPresence, QStringLiteral("Invisible"));
        // A dropped connection gives no status. Unlike a 401 or 403 it says nothing about the
        // session, so the stored session is kept.
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::dropped());
        // With no reply to the authentication, no server snapshot can replace the cached one, and
        // the link stays in `connecting`, as the last check expects.
        f.link.answerAuthenticate = false;
        ReadyData cached = ReadyData::fromJson(zuvo::testing::sampleReadyFrame());
        ReadyCache(f.cacheDir.path()).save(SessionFixture::aliceId, ReadyCache::textOf(cached));

        QSignalSpy readySpy(f.state.get(), &AppState::readyChanged);
        QCoro::waitFor(f.auth().restore());

        QVERIFY(f.authState().signedIn());
        QVERIFY(f.state->ready() && *f.state->ready() == cached);
        // The cached snapshot is published once, with no empty one before it.
        QCOMPARE(readySpy.count(), 1);
        QCOMPARE(f.authState().user()->id(), SessionFixture::aliceId);
        // The stored presence is laid over the user taken from the snapshot.
        QCOMPARE(presenceOf(f.authState()), QStringLiteral("Invisible"));
        QCOMPARE(f.state->connectionState(), WsStatus::connecting);
    }

    void userWithoutCacheFileStartsWithoutSnapshot()
    {
        SessionFixture f;
        f.storeValidSession();
        // Connected before restore, so it would also count an empty snapshot published because no
        // file was found.
        QSignalSpy readySpy(f.state.get(), &AppState::readyChanged);
        QCoro::waitFor(f.auth().restore());
        QVERIFY(f.authState().signedIn());
        QVERIFY(f.waitConnected());
        // The first snapshot published is the server's.
        QCOMPARE(readySpy.count(), 1);
        QVERIFY(*f.state->ready() == ReadyData::fromJson(zuvo::testing::sampleReadyFrame()));
    }

    void unusableStoredSessionIsDeleted_data()
    {
        // The rows fail at three depths: text that does not parse, JSON that is not an object, and
        // an object whose token is a number.
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{\"token\":");
        QTest::newRow("array") << QStringLiteral("[1]");
        QTest::newRow("token of the wrong kind")
            << QStringLiteral(R"({"token": 5, "user_id": "u"})");
    }
    void unusableStoredSessionIsDeleted()
    {
        QFETCH(QString, stored);
        SessionFixture f;
        f.storeValue(storage_keys::sessionJson, stored);
        QCoro::waitFor(f.auth().restore());
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        // Without a usable session the link must not even be opened.
        QCOMPARE(f.server.webSocketsOpened(), 0);
    }

    // A refused session is deleted and leaves the client without a token.
    void refusedStoredSessionIsDeleted_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    void refusedStoredSessionIsDeleted()
    {
        QFETCH(int, status);
        SessionFixture f;
        f.storeValidSession();
        // Shows how far the clean-up goes: the stored phone is gone after a 401 and still there
        // after a 403.
        f.storeValue(storage_keys::userPhone, SessionFixture::phone);
        f.server.respond("GET", QStringLiteral("/api/users/@me"),
                         StandinReply::error(status, "Refused"));
        QCoro::waitFor(f.auth().restore());

        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!f.state->stoatClient()->token());
        QCOMPARE(f.server.webSocketsOpened(), 0);
        // Only the forced sign-out of a 401 clears the rest.
        QCOMPARE(f.stored(storage_keys::userPhone).has_value(), status == 403);
    }

    // ---- sign-in ----

    void signsInWithAPassword()
    {
        SessionFixture f;
        f.storeValue(storage_keys::userPhone, SessionFixture::phone);
        // Starts from a different host, so the checks below prove that sign-in itself moved the
        // client.
        f.state->setInstanceConfig(InstanceConfig(QStringLiteral("elsewhere.invalid")));
        QList<bool> busy;
        // Records the flag at each published change. The first entry has to be true, so the page
        // can show progress from the very start.
        connect(&f.auth(), &AuthController::stateChanged, &f.auth(),
                [&] { busy.append(f.authState().busy()); });

        QVERIFY(QCoro::waitFor(
            f.auth().login(typedHost(f), SessionFixture::email, SessionFixture::password)));

        QCOMPARE(busy.first(), true);
        QVERIFY(f.authState().signedIn());
        QVERIFY(!f.authState().busy());
        QVERIFY(!f.authState().justLoggedInByPhone());
        QCOMPARE(f.authState().user()->id(), SessionFixture::aliceId);
        QCOMPARE(f.state->instanceConfig().host(), f.server.host());
        QCOMPARE(f.stored(storage_keys::instanceHost), std::optional<QString>(f.server.host()));
        // These two keys are the stored form that restore reads at the next start.
        const json::value session = json::parse(f.stored(storage_keys::sessionJson)->toStdString());
        QCOMPARE(session.at("token").as_string(), f.session.issuedTokens().last().toStdString());
        QCOMPARE(session.at("user_id").as_string(), SessionFixture::aliceId.toStdString());
        // The phone of an earlier phone sign-in no longer names this account.
        QVERIFY(!f.stored(storage_keys::userPhone));
        // The answer follows from the stored phone: with none stored, the account is treated as
        // one with a password.
        QVERIFY(QCoro::waitFor(f.auth().requiresUsernamePassword()));
        QVERIFY(f.waitConnected());
        QVERIFY(f.state->ready());
    }

    void signInLoadsTheCachedSnapshotFirst()
    {
        SessionFixture f;
        // Keeps the server's snapshot away, so whatever is published must come from the cache.
        f.link.answerAuthenticate = false;
        ReadyData cached;
        cached.servers.append(json::object { { "_id", "cached-space" } });
        ReadyCache(f.cacheDir.path()).save(SessionFixture::aliceId, ReadyCache::textOf(cached));
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        QVERIFY(f.state->ready() && *f.state->ready() == cached);
    }

    void failedSignInShowsTheFriendlyText()
    {
        SessionFixture f;
        QVERIFY(!QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, QStringLiteral("wrong"))));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.authState().user());
        QVERIFY(!f.authState().busy());
        // The text is chosen for the user and does not repeat the server's error; the failure
        // itself goes to the log line counted below.
        QCOMPARE(f.authState().error(),
                 std::optional<QString>(QStringLiteral("账号或密码错误，请检查后重试")));
        QCOMPARE(LogCapture::linesStartingWith(QStringLiteral("[QA] login error: ")).size(), 1);
        QVERIFY(!f.stored(storage_keys::sessionJson));

        // The next attempt clears the text as soon as it starts.
        std::optional<AuthState> first;
        connect(&f.auth(), &AuthController::stateChanged, &f.auth(), [&] {
            // Keeps only the first change. By the end of the sign-in the error would be gone
            // anyway, so the final state could not show when it was cleared.
            if (!first)
                first = f.authState();
        });
        QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password));
        QVERIFY(first && first->busy() && !first->error());
    }

    // A sign-in that fails after storing its session must not come back at
    // the next start, nor leave its token on the client.
    void signInFailingAfterStoringRemovesWhatItStored()
    {
        SessionFixture f;
        // The user is fetched after the session has been stored, so a failure at this point leaves
        // something to undo.
        f.server.respond("GET", QStringLiteral("/api/users/@me"),
                         StandinReply::error(500, "InternalError"));
        // A phone sign-in stores the phone as well as the session, so both have to be rolled back.
        QVERIFY(!QCoro::waitFor(
            f.auth().loginByPhone(f.server.host(), SessionFixture::phone, f.session.smsCode)));
        QVERIFY(!f.authState().signedIn());
        QCOMPARE(f.authState().error(),
                 std::optional<QString>(QStringLiteral("登录服务暂时不可用，请稍后重试")));
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!f.stored(storage_keys::userPhone));
        QVERIFY(!f.state->stoatClient()->token());
        QCOMPARE(LogCapture::linesStartingWith(QStringLiteral("[QA] phone login error: ")).size(),
                 1);

        // A second start on the same storage finds no session and stays signed out.
        QCoro::waitFor(f.auth().restore());
        QVERIFY(!f.authState().signedIn());
    }

    // A sign-in whose client was moved to another instance while it ran
    // keeps nothing: its token never reaches the other instance.
    void signInOvertakenByAnotherInstanceKeepsNothing()
    {
        SessionFixture f;
        StandinServer other;
        QVERIFY(other.start());
        const auto hold = std::make_shared<zuvo::testing::StandinHold>();
        const QString loginPath = QStringLiteral("/api/auth/session/login");
        // The reply carries a valid session but is held back, which keeps the sign-in suspended
        // for as long as the test needs.
        f.server.respond(
            "POST", loginPath,
            StandinReply::json(f.session.issueSession(SessionFixture::aliceId)).heldBy(hold));
        // The task is kept rather than awaited; the coroutine runs up to its first suspension,
        // which is enough to send the request.
        QCoro::Task<bool> signingIn
            = f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password);
        // The request must have reached the first server before the move, or the test would cover
        // a sign-in that had not really begun.
        QVERIFY(QTest::qWaitFor([&] { return !f.server.requestsTo("POST", loginPath).isEmpty(); }));

        f.state->setInstanceConfig(InstanceConfig(other.host()));
        // The good reply arrives only now, when the client already points elsewhere, so the
        // sign-in has to notice the change after its wait.
        hold->release();
        QVERIFY(!QCoro::waitFor(std::move(signingIn)));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!f.state->stoatClient()->token());
        QVERIFY(other.requests().isEmpty());
    }

    void signsInWithAnSmsCode()
    {
        SessionFixture f;
        // No value means success; otherwise the optional holds the text to show.
        QCOMPARE(QCoro::waitFor(f.auth().sendSmsCode(SessionFixture::phone)), std::nullopt);
        QVERIFY(QCoro::waitFor(
            f.auth().loginByPhone(f.server.host(), SessionFixture::phone, f.session.smsCode)));
        QVERIFY(f.authState().signedIn());
        QVERIFY(f.authState().justLoggedInByPhone());
        QCOMPARE(f.stored(storage_keys::userPhone), std::optional<QString>(SessionFixture::phone));
        // The stored phone marks this as a phone account, which is how later profile changes know
        // not to ask for a password.
        QVERIFY(!QCoro::waitFor(f.auth().requiresUsernamePassword()));
        const auto phoneLogin
            = f.server.requestsTo("POST", QStringLiteral("/zuvo/auth/phone/login"));
        QCOMPARE(phoneLogin.size(), 1);
        // No session exists yet, so the request must not carry a token header.
        QVERIFY(phoneLogin.at(0).header("x-session-token").isEmpty());

        // Clears only the one-time flag; the session itself is untouched.
        f.auth().clearJustLoggedInByPhone();
        QVERIFY(!f.authState().justLoggedInByPhone());
        QVERIFY(f.authState().signedIn());
    }

    void wrongSmsCodeShowsThePhoneText()
    {
        SessionFixture f;
        QVERIFY(!QCoro::waitFor(f.auth().loginByPhone(f.server.host(), SessionFixture::phone,
                                                      QStringLiteral("000000"))));
        // The same kind of refusal as a wrong password, but worded for the phone form.
        QCOMPARE(f.authState().error(),
                 std::optional<QString>(QStringLiteral("手机号或验证码错误，请检查后重试")));
    }

    void smsCodeFailures_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("text");
        // A 404 is read as a feature that is not offered. A 400 shows the server's own `detail`,
        // but only if that is a string; the remaining rows fall back to the general text.
        QTest::newRow("not offered") << StandinReply::error(404, "NotFound")
                                     << QStringLiteral("该功能服务即将开放，敬请期待");
        QTest::newRow("detail") << StandinReply::json(
            json::object { { "detail", "手机号格式不正确" } }, 400)
                                << QStringLiteral("手机号格式不正确");
        QTest::newRow("detail not text")
            << StandinReply::json(json::object { { "detail", 3 } }, 400)
            << QStringLiteral("发送失败，请稍后重试");
        QTest::newRow("server error")
            << StandinReply::error(500, "InternalError") << QStringLiteral("发送失败，请稍后重试");
        QTest::newRow("no answer")
            << StandinReply::dropped() << QStringLiteral("发送失败，请稍后重试");
    }
    void smsCodeFailures()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, text);
        SessionFixture f;
        f.server.respond("POST", QStringLiteral("/zuvo/auth/phone/send-code"), reply);
        QCOMPARE(QCoro::waitFor(f.auth().sendSmsCode(SessionFixture::phone)),
                 std::optional<QString>(text));
    }

    void signsInWithAQrSession()
    {
        SessionFixture f;
        // Stored beforehand to show a difference from the password sign-in, which removes it.
        f.storeValue(storage_keys::userPhone, SessionFixture::phone);
        // The session arrives complete, so this path needs no login request and goes straight to
        // storing it and fetching the user.
        const json::object session = f.session.issueSession(SessionFixture::aliceId);
        QVERIFY(QCoro::waitFor(f.auth().loginByQrSession(f.server.host(), session)));
        QVERIFY(f.authState().signedIn());
        QVERIFY(!f.authState().justLoggedInByPhone());
        QCOMPARE(f.state->stoatClient()->token(),
                 std::optional<QString>(f.session.issuedTokens().last()));
        // The QR sign-in leaves the stored phone alone.
        QCOMPARE(f.stored(storage_keys::userPhone), std::optional<QString>(SessionFixture::phone));
        QVERIFY(f.waitConnected());
    }

    void qrSessionWithoutToken()
    {
        SessionFixture f;
        QVERIFY(!QCoro::waitFor(
            f.auth().loginByQrSession(f.server.host(), json::object { { "user_id", "u" } })));
        QCOMPARE(
            f.authState().error(),
            std::optional<QString>(QStringLiteral("登录未完成，请重试；若持续失败，请联系支持")));
        // The exact reason goes only to the log, while the user sees the general text.
        QCOMPARE(LogCapture::linesStartingWith(QStringLiteral("[QA] qr login error: ")),
                 QStringList { QStringLiteral("[QA] qr login error: 扫码登录响应缺少 token") });
        // The missing token is noticed before any request is made for the user.
        QVERIFY(f.server.requestsTo("GET", QStringLiteral("/api/users/@me")).isEmpty());
    }

    void friendlyErrors_data()
    {
        // The column holds exception pointers, because friendlyError is static and sorts by
        // exception type. These rows therefore need no session or server.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("not offered") << std::make_exception_ptr(ApiNotOpenException())
                                     << QStringLiteral("该功能服务即将开放，敬请期待");
        // The word is matched without regard to case and may stand anywhere in the message.
        QTest::newRow("invite, any case")
            << std::make_exception_ptr(std::runtime_error("Registration is INVITE only"))
            << QStringLiteral("该实例已开启邀请制");
        QTest::newRow("other error")
            << std::make_exception_ptr(std::runtime_error("boom"))
            << QStringLiteral("登录未完成，请重试；若持续失败，请联系支持");
        // The word appears here in the path, the URL and the last argument, yet must not select
        // the invite text: an HTTP error is judged as one before its message is searched.
        QTest::newRow("HTTP error naming invite")
            << std::make_exception_ptr(HttpError(HttpErrorKind::other, "POST",
                                                 QStringLiteral("/invite"),
                                                 QUrl(QStringLiteral("https://h/api/invite")),
                                                 std::nullopt, QStringLiteral("invite")))
            << QStringLiteral("登录未完成，请重试；若持续失败，请联系支持");
        QTest::newRow("connection time-out")
            << std::make_exception_ptr(HttpError(HttpErrorKind::connectionTimeout, "POST",
                                                 QStringLiteral("/x"),
                                                 QUrl(QStringLiteral("https://h/api/x"))))
            << QStringLiteral("连接服务器超时，请检查网络后再次点击登录，或切换网络重试");
    }
    void friendlyErrors()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(AuthController::friendlyError(error), text);
    }

    // ---- sign-out and account deletion ----

    void signOutClearsTheSession()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().loginByPhone(f.server.host(), SessionFixture::phone, f.session.smsCode)));
        // Stores a presence as well, so that all three personal keys exist and their removal below
        // means something.
        QCOMPARE(QCoro::waitFor(f.auth().setPresence(QStringLiteral("Busy"))), std::nullopt);
        QVERIFY(f.waitConnected());
        // Waits until the cache file exists; otherwise its absence after sign-out would prove
        // nothing.
        QTRY_VERIFY(QFile::exists(f.cacheFile()));
        // Read before the sign-out, after which the client no longer has a token to compare with.
        const QString token = f.session.issuedTokens().last();

        QCoro::waitFor(f.auth().logout());

        const auto signOuts = f.server.requestsTo("DELETE", QStringLiteral("/api/auth/session"));
        QCOMPARE(signOuts.size(), 1);
        // The request needs the token it revokes, so the client may forget the token only once the
        // request has been made.
        QCOMPARE(signOuts.at(0).header("x-session-token"), token.toUtf8());
        QVERIFY(!f.session.isValidToken(token));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.authState().user());
        QVERIFY(!f.state->stoatClient()->token());
        QVERIFY(!f.state->ready());
        QCOMPARE(f.state->connectionState(), WsStatus::disconnected);
        QCOMPARE(f.state->eventClient()->currentStatus(), WsStatus::disconnected);
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!f.stored(storage_keys::userPhone));
        QVERIFY(!f.stored(storage_keys::selfPresence));
        // The host is a choice of server rather than part of the session, so it survives for the
        // next sign-in.
        QCOMPARE(f.stored(storage_keys::instanceHost), std::optional<QString>(f.server.host()));
        QVERIFY(!QFile::exists(f.cacheFile()));
        // The server sees the close a little after the client has finished, hence the retrying
        // check.
        QTRY_COMPARE(f.server.webSocketsClosed(), 1);
    }

    void signOutSucceedsWithoutTheServer()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // Replaced only after the sign-in. The local session has to be cleared even when the
        // server cannot be told.
        f.server.respond("DELETE", QStringLiteral("/api/auth/session"), StandinReply::dropped());
        QCoro::waitFor(f.auth().logout());
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.state->stoatClient()->token());
        QVERIFY(!f.stored(storage_keys::sessionJson));
    }

    void accountDeletionPassesTheErrorOn()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        f.server.respond("POST", QStringLiteral("/zuvo/auth/account/delete"),
                         StandinReply::error(500, "InternalError"));
        // Runs the task and hands back the exception it ended with, so the test can look at the
        // status.
        const std::optional<HttpError> error
            = zuvo::testing::failureOf<HttpError>(f.auth().deleteAccount());
        QVERIFY(error);
        QCOMPARE(error->statusCode(), std::optional<int>(500));
        // A refused deletion leaves the account in place, so the session, its stored copy and the
        // server-side session all have to stay.
        QVERIFY(f.authState().signedIn());
        QVERIFY(f.stored(storage_keys::sessionJson));
        QVERIFY(f.server.requestsTo("DELETE", QStringLiteral("/api/auth/session")).isEmpty());
    }

    void deletedAccountSignsOut()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // The sign-out belongs to the deletion itself; no separate logout call is made here.
        QCoro::waitFor(f.auth().deleteAccount());
        QVERIFY(f.session.accountDeleted(SessionFixture::aliceId));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
    }

    // ---- presence, status and profile ----

    void presenceIsStoredAfterTheServerAccepts()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        QCOMPARE(QCoro::waitFor(f.auth().setPresence(QStringLiteral("Idle"))), std::nullopt);
        QCOMPARE(presenceOf(f.authState()), QStringLiteral("Idle"));
        QCOMPARE(f.stored(storage_keys::selfPresence),
                 std::optional<QString>(QStringLiteral("Idle")));
        // The last request is used, so any earlier change to the same path does not matter.
        const auto patches = f.server.requestsTo("PATCH", QStringLiteral("/api/users/@me"));
        QCOMPARE(
            patches.last().json,
            json::value(json::object { { "status", json::object { { "presence", "Idle" } } } }));
    }

    void refusedPresence_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("too often, back to Online")
            << QStringLiteral("Online") << StandinReply::error(429, "RateLimited")
            << QStringLiteral("Online") << QStringLiteral("切换太频繁，请等几秒再试");
        // With no earlier presence there is nothing to go back to, so the refused `Busy` stays on
        // show. The other rows return to `Online`.
        QTest::newRow("too often, none before")
            << QString() << StandinReply::error(429, "RateLimited") << QStringLiteral("Busy")
            << QStringLiteral("切换太频繁，请等几秒再试");
        QTest::newRow("other failure")
            << QStringLiteral("Online") << StandinReply::dropped() << QStringLiteral("Online")
            << QStringLiteral("切换失败，请重试");
    }
    void refusedPresence()
    {
        QFETCH(QString, before);
        QFETCH(StandinReply, reply);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        SessionFixture f;
        json::object user { { "_id", SessionFixture::aliceId.toStdString() },
                            { "username", "alice" } };
        // An empty `before` leaves out the whole status object, which is different from sending an
        // empty presence.
        if (!before.isEmpty())
            user["status"] = json::object { { "presence", before.toStdString() } };
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::json(user));
        // Holds back the link's snapshot, so the user with the prepared presence is not replaced
        // during the test.
        f.link.answerAuthenticate = false;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // Set after sign-in, so only the presence change meets the failing reply.
        f.server.respond("PATCH", QStringLiteral("/api/users/@me"), reply);

        QStringList published;
        connect(&f.auth(), &AuthController::stateChanged, &f.auth(),
                [&] { published.append(presenceOf(f.authState())); });
        QCOMPARE(QCoro::waitFor(f.auth().setPresence(QStringLiteral("Busy"))),
                 std::optional<QString>(text));
        // The new presence is published before the server answers, and rolled back afterwards if
        // there is something to restore.
        QCOMPARE(published.first(), QStringLiteral("Busy"));
        QCOMPARE(presenceOf(f.authState()), shown);
        // Nothing is stored even in the row where `Busy` stays visible, so the next start will not
        // bring back a refused value.
        QVERIFY(!f.stored(storage_keys::selfPresence));
    }

    void statusIsSentWithThePresence()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // The surrounding spaces are trimmed before the text is sent, and the user then shows the
        // trimmed form.
        QVERIFY(QCoro::waitFor(f.auth().setStatus(QStringLiteral("  在忙  "))));
        const auto patches = f.server.requestsTo("PATCH", QStringLiteral("/api/users/@me"));
        QCOMPARE(
            patches.last().json,
            json::value(json::object {
                { "status", json::object { { "text", "在忙" }, { "presence", "Online" } } } }));
        QCOMPARE(f.authState().user()->statusText(),
                 std::optional<QString>(QStringLiteral("在忙")));

        f.server.respond("PATCH", QStringLiteral("/api/users/@me"),
                         StandinReply::error(500, "InternalError"));
        // A copy taken before the failing call, because the comparison has to cover the whole user
        // and not just the status text.
        const StoatUser before = *f.authState().user();
        QVERIFY(!QCoro::waitFor(f.auth().setStatus(QStringLiteral("x"))));
        QVERIFY(f.authState().user()->isSameAs(before));
    }

    void sameNameAndNoAvatarOnlyRefetches()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // Removes the requests made by the sign-in, so the list below belongs to the profile
        // update alone.
        f.server.clearRequests();
        QCOMPARE(QCoro::waitFor(
                     f.auth().updateProfile(std::nullopt, std::nullopt, QStringLiteral("alice"))),
                 std::nullopt);
        QStringList requests;
        for (const auto &request : f.server.requests())
            requests.append(QString::fromLatin1(request.method) + u' ' + request.path);
        // Sign-in does not wait for the link, so its handshake may be recorded after the list was
        // cleared. It has nothing to do with the update and is left out.
        requests.removeAll(QStringLiteral("GET /ws"));
        QCOMPARE(requests, QStringList { QStringLiteral("GET /api/users/@me") });
    }

    void newNameNeedsThePasswordOfAPasswordAccount()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        f.server.clearRequests();
        // An empty password counts as missing. This is settled locally, before any request, so
        // nothing has been half changed when the text is shown.
        QCOMPARE(QCoro::waitFor(
                     f.auth().updateProfile(std::nullopt, QString(), QStringLiteral("alice2"))),
                 std::optional<QString>(QStringLiteral("请输入当前账号密码")));
        QVERIFY(f.server.requests().isEmpty());

        // Avatar and name change in one call, and the user published at the end has to show both.
        QCOMPARE(QCoro::waitFor(f.auth().updateProfile(QStringLiteral("avatar-1"),
                                                       SessionFixture::password,
                                                       QStringLiteral("alice2"))),
                 std::nullopt);
        QCOMPARE(f.authState().user()->username(), QStringLiteral("alice2"));
        QCOMPARE(f.authState().user()->avatarId(),
                 std::optional<QString>(QStringLiteral("avatar-1")));
        QCOMPARE(f.server.requestsTo("PATCH", QStringLiteral("/api/users/@me/username")).size(), 1);
    }

    void phoneAccountRenamesWithoutPassword()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().loginByPhone(f.server.host(), SessionFixture::phone, f.session.smsCode)));
        QCOMPARE(QCoro::waitFor(
                     f.auth().updateProfile(std::nullopt, std::nullopt, QStringLiteral("小艾"))),
                 std::nullopt);
        QCOMPARE(f.authState().user()->username(), QStringLiteral("小艾"));
        // A phone account is renamed through its own route, which identifies it by the phone
        // stored at sign-in instead of by a password.
        const auto renames
            = f.server.requestsTo("POST", QStringLiteral("/zuvo/auth/profile/username"));
        QCOMPARE(renames.size(), 1);
        QCOMPARE(renames.at(0).json.at("phone").as_string(), SessionFixture::phone.toStdString());
    }

    void profileFailureTexts_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("text");
        // No answer is reported as a network problem. 400 and 422 share one text, 429 has its own,
        // and any status without a text is inserted as a number, as with 503.
        QTest::newRow("no answer")
            << StandinReply::dropped() << QStringLiteral("网络连接失败，请检查网络后重试");
        QTest::newRow("400") << StandinReply::error(400, "InvalidUsername")
                             << QStringLiteral("用户名格式不合规或已被占用");
        QTest::newRow("422") << StandinReply::error(422, "UsernameTaken")
                             << QStringLiteral("用户名格式不合规或已被占用");
        QTest::newRow("429") << StandinReply::error(429, "RateLimited")
                             << QStringLiteral("操作太频繁，请等几秒再试");
        QTest::newRow("503") << StandinReply::error(503, "Unavailable")
                             << QStringLiteral("保存失败（503），请重试");
    }
    void profileFailureTexts()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, text);
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        // Only the rename fails here. The user route keeps working, so the text has to come from
        // the rename's reply.
        f.server.respond("PATCH", QStringLiteral("/api/users/@me/username"), reply);
        QCOMPARE(QCoro::waitFor(f.auth().updateProfile(std::nullopt, SessionFixture::password,
                                                       QStringLiteral("b"))),
                 std::optional<QString>(text));
        // A failed update must not end the session.
        QVERIFY(f.authState().signedIn());
    }

    // ---- secrets ----

    // Tokens, passwords and codes never reach a log line, failures included.
    void noSecretInAnyLogLine()
    {
        SessionFixture f;
        // Each failing attempt uses a distinctive value, so finding it in a log line can only mean
        // that the attempt was logged with it.
        QVERIFY(!QCoro::waitFor(f.auth().login(f.server.host(), SessionFixture::email,
                                               QStringLiteral("pw-wrong-41f0"))));
        QVERIFY(!QCoro::waitFor(f.auth().loginByPhone(f.server.host(), SessionFixture::phone,
                                                      QStringLiteral("975310"))));
        // The numeric token makes this sign-in fail, while the text in `user_id` serves as the
        // marker to search for.
        QVERIFY(!QCoro::waitFor(f.auth().loginByQrSession(
            f.server.host(), json::object { { "token", 7 }, { "user_id", "qr-ticket-5b7d" } })));
        QVERIFY(QCoro::waitFor(
            f.auth().loginByPhone(f.server.host(), SessionFixture::phone, f.session.smsCode)));
        QVERIFY(f.waitConnected());
        QCoro::waitFor(f.auth().logout());
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        QVERIFY(f.waitConnected());
        // Ends the second session from the server's side, so the forced sign-out is covered along
        // with the requested one above.
        f.link.send(json::object { { "type", "Logout" } });
        QTRY_VERIFY(!f.authState().signedIn());

        // Taken at the end, so it holds the tokens of each sign-in made by this test.
        QStringList secrets = f.session.issuedTokens();
        secrets << SessionFixture::password << QStringLiteral("pw-wrong-41f0")
                << QStringLiteral("975310") << f.session.smsCode
                << QStringLiteral("qr-ticket-5b7d");
        // Without this check the loop would pass on an empty log, for example if capturing had
        // stopped working.
        QVERIFY(!LogCapture::lines().isEmpty());
        for (const QString &line : LogCapture::lines()) {
            for (const QString &secret : std::as_const(secrets))
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

// Nothing in this test needs a GUI application, so it runs on a core application and an event
// loop.
QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
