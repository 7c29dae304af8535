/*
 * Checks how StoatClient manages a session on top of HTTP: when the token is sent, stored and
 * cleared, which refusals end the session, when a sign-in is repeated and which text a failure
 * gives the user. The token lives in the client, while auth() turns it into options for single
 * requests, which keep it even if the client's token changes later. Several tests use this, or
 * answers held back by the server, to let a reply arrive after the session or the instance has
 * changed. The tests of message texts and blocked content mostly build their HttpError by hand.
 */
#include "await_task.h"
#include "core/api/content_filter_error.h"
#include "core/api/login_resilience.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "standin_api_core.h"
#include "standin_gate.h"
#include "standin_server.h"
#include "stoat_client_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::demoAccount;
using zuvo::testing::failureOf;
using zuvo::testing::shortTimings;
using zuvo::testing::StandinGate;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;

// Lets the enum travel through addColumn() and QFETCH in loginErrorMessages(). The macro has to
// stand outside any namespace, with the type's full name.
Q_DECLARE_METATYPE(zuvo::HttpErrorKind)

namespace {

// The co_return is never reached, but it makes this a coroutine. Without it the exception would
// leave the call itself instead of being kept in the task until that is awaited.
QCoro::Task<int> failing()
{
    throw JsonTypeError("not a JSON object");
    co_return 0;
}

// For errors built without a server; the body is passed as parsed JSON, the form in which a
// decoded answer holds it.
HttpResponse answer(int status, boost::json::value body)
{
    return HttpResponse { status, std::move(body), {} };
}

} // namespace

// Tests register their routes after init() and rely on these taking the place of its routes for
// the same method and path.
class TestStoatClient : public QObject
{
    Q_OBJECT

private:
    // A test that needs one different limit copies shortTimings(), changes that field and passes
    // the result. The host is given only when the traffic should run through a gate.
    std::unique_ptr<StoatClient> client(StoatClient::Timings timings = shortTimings(),
                                        QString host = {})
    {
        return zuvo::testing::makeStandinClient(host.isEmpty() ? m_server->host() : host, timings);
    }

    // Joins the parts as they are, so the path has to bring its own leading slash.
    QString url(const QString &host, const QString &path) const
    {
        return QStringLiteral("https://") + host + path;
    }

private slots:
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        zuvo::testing::serveSessionRoutes(*m_server);
        // Answers any other GET with an empty object, so tests that look only at the request need
        // no route of their own. A test that expects a GET to fail has to replace it.
        m_server->route("GET", QStringLiteral("/*"),
                        [](const StandinRequest &) { return StandinReply::json({}); });
    }

    void sessionHeaderOnlyWhileSignedIn()
    {
        auto stoat = client();
        QVERIFY(!stoat->auth().header("X-Session-Token"));
        // auth() may be used before sign-in too: it then adds no header at all, rather than one
        // with an empty value.
        awaitTask(stoat->http().get(QStringLiteral("/users/@me"), stoat->auth()));
        QVERIFY(!m_server->requests().constLast().headers.contains("x-session-token"));

        stoat->setToken(QStringLiteral("tok-1"));
        awaitTask(stoat->http().get(QStringLiteral("/users/@me"), stoat->auth()));
        QCOMPARE(m_server->requests().constLast().header("x-session-token"), QByteArray("tok-1"));
        QCOMPARE(m_server->requests().constLast().path, QStringLiteral("/api/users/@me"));

        // Requests without the session options never carry it.
        awaitTask(stoat->http().get(QStringLiteral("/public")));
        QVERIFY(!m_server->requests().constLast().headers.contains("x-session-token"));
    }

    // The callback is due only when everything fits: the status is 401, the request carried the
    // token, it went to the client's own host, its path is not one of sign-in, sign-out or the
    // session list, and the error type is not InvalidCredentials. Most rows break one of these
    // conditions and expect 0 calls.
    void unauthorizedCallback_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // "{own}" / "{other}" stand for absolute addresses
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("errorType");
        QTest::addColumn<int>("calls");

        QTest::newRow("401 with token") << QByteArray("GET") << QStringLiteral("/users/@me") << true
                                        << 401 << QByteArray("Unauthorized") << 1;
        QTest::newRow("403 with token") << QByteArray("GET") << QStringLiteral("/users/@me") << true
                                        << 403 << QByteArray("Unauthorized") << 0;
        QTest::newRow("401 without token") << QByteArray("GET") << QStringLiteral("/users/@me")
                                           << false << 401 << QByteArray("Unauthorized") << 0;
        QTest::newRow("password sign-in")
            << QByteArray("POST") << QStringLiteral("/auth/session/login") << true << 401
            << QByteArray("Unauthorized") << 0;
        QTest::newRow("sign-out") << QByteArray("DELETE") << QStringLiteral("/auth/session") << true
                                  << 401 << QByteArray("Unauthorized") << 0;
        QTest::newRow("session list") << QByteArray("GET") << QStringLiteral("/auth/session/all")
                                      << true << 401 << QByteArray("Unauthorized") << 0;
        QTest::newRow("phone sign-in")
            << QByteArray("POST") << QStringLiteral("{own}/zuvo/auth/phone/login") << true << 401
            << QByteArray("Unauthorized") << 0;
        // Addresses under /zuvo lie outside the API base but on the same host, so a refused token
        // counts there just as it does under /api.
        QTest::newRow("extension API with token")
            << QByteArray("POST") << QStringLiteral("{own}/zuvo/push/heartbeat") << true << 401
            << QByteArray("Unauthorized") << 1;
        QTest::newRow("extension API without token")
            << QByteArray("GET") << QStringLiteral("{own}/zuvo/auth/qr/status") << false << 401
            << QByteArray("Unauthorized") << 0;
        // Here the 401 is about the password sent along to confirm the change, while the token is
        // still good. Only the error type tells the two apart, so the status alone must not end
        // the session.
        QTest::newRow("wrong password on a token request")
            << QByteArray("PATCH") << QStringLiteral("/users/@me/username") << true << 401
            << QByteArray("InvalidCredentials") << 0;
        QTest::newRow("another host with token")
            << QByteArray("GET") << QStringLiteral("{other}/api/users/@me") << true << 401
            << QByteArray("Unauthorized") << 0;
    }

    void unauthorizedCallback()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QFETCH(QByteArray, errorType);
        QFETCH(int, calls);
        // Answers every path for the row's method, so one handler serves all rows whichever
        // address they use.
        m_server->route(method, QStringLiteral("/*"), [status, errorType](const StandinRequest &) {
            return StandinReply::error(status, errorType.constData());
        });
        // The stand-in's certificate also names "localhost": the same server
        // under another host name.
        path.replace(QStringLiteral("{own}"), QStringLiteral("https://") + m_server->host());
        path.replace(QStringLiteral("{other}"),
                     QStringLiteral("https://localhost:%1").arg(m_server->port()));

        auto stoat = client();
        // The client holds a token in every row; withToken decides only whether the request
        // carries it. The rows without it show that a signed-in client alone is no reason for the
        // callback.
        stoat->setToken(QStringLiteral("tok"));
        int called = 0;
        stoat->setOnUnauthorized([&called] {
            ++called;
            throw std::runtime_error("sign-out failed");
        });
        HttpOptions options = withToken ? stoat->auth() : HttpOptions();
        const auto error
            = failureOf<HttpError>(stoat->http().send({ method, path, {}, {}, options }));
        // The callback's own failure never replaces the request's error.
        QVERIFY(error);
        // The error still carries the server's status although the callback threw. The count
        // covers the rows that must call it once as well as those that must not call it at all.
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(called, calls);
    }

    // A refusal of the token of an earlier session, answered after the next
    // sign-in (or after sign-out), leaves the current session alone.
    void lateRefusalOfAnEarlierSessionIsIgnored_data()
    {
        // An empty optional means signed out, the same form in which setToken() takes it and
        // token() returns it.
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<int>("calls");
        QTest::newRow("same session") << std::optional<QString>(QStringLiteral("old")) << 1;
        QTest::newRow("new session") << std::optional<QString>(QStringLiteral("new")) << 0;
        QTest::newRow("signed out") << std::optional<QString>() << 0;
    }

    void lateRefusalOfAnEarlierSessionIsIgnored()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(int, calls);
        m_server->route("GET", QStringLiteral("/*"), [](const StandinRequest &) {
            return StandinReply::error(401, "Unauthorized");
        });
        auto stoat = client();
        stoat->setToken(QStringLiteral("old"));
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        // Taken while "old" is still the current token. The later setToken() changes the client
        // but not these options, so the request goes out as one from the earlier session would.
        const HttpOptions sentWith = stoat->auth();
        stoat->setToken(current);

        const auto error
            = failureOf<HttpError>(stoat->http().get(QStringLiteral("/users/@me"), sentWith));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 401);
        // In the "new session" row the refused token is "old" while the client holds "new". Ending
        // the session then would sign out a user whose token was never refused.
        QCOMPARE(called, calls);
    }

    void freshClientsNeverSignOut()
    {
        m_server->route("GET", QStringLiteral("/*"), [](const StandinRequest &) {
            return StandinReply::error(401, "Unauthorized");
        });
        // The token is set and goes out with the request, so through http() this same 401 would
        // call the callback. Only the kind of client differs.
        auto stoat = client();
        stoat->setToken(QStringLiteral("tok"));
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });

        // Fresh clients keep the pinned-certificate rule; a 401 on them does
        // not end the session.
        const auto error = failureOf<HttpError>(
            stoat->freshClient({ 2s, 0ms, 2s })->get(QStringLiteral("/users/@me"), stoat->auth()));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 401);
        QCOMPARE(called, 0);
    }

    // Another instance: requests go to its address without a token, one
    // already running on the earlier address finishes there, and only a
    // refusal of the new instance's session ends the session.
    void newInstanceConfiguration()
    {
        StandinServer other;
        QVERIFY(other.start());
        // Holds the first server's answer back until release(), which puts the change of instance
        // reliably between request and answer. The handler keeps its own shared copy.
        const auto hold = std::make_shared<zuvo::testing::StandinHold>();
        m_server->route("GET", QStringLiteral("/api/users/@me"), [hold](const StandinRequest &) {
            return StandinReply::error(401, "Unauthorized").heldBy(hold);
        });
        other.route("GET", QStringLiteral("/api/users/@me"), [](const StandinRequest &) {
            return StandinReply::error(401, "Unauthorized");
        });
        auto stoat = client();
        stoat->setToken(QStringLiteral("tok-old"));
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        QCoro::Task<StoatUser> running = stoat->fetchSelf();
        // The request must have reached the first server before the configuration changes;
        // otherwise the test would not cover one that is already running.
        QVERIFY(QTest::qWaitFor([&] { return !m_server->requests().isEmpty(); }));

        stoat->setConfig(InstanceConfig(other.host()));
        QCOMPARE(stoat->config().host(), other.host());
        QCOMPARE(stoat->apiBase(), url(other.host(), QStringLiteral("/api")));
        // The token goes with the old address, since a token issued by one instance must not be
        // sent to another.
        QVERIFY(!stoat->token());

        hold->release();
        const auto late = failureOf<HttpError>(std::move(running));
        QVERIFY(late);
        QCOMPARE(late->url().host(), QStringLiteral("127.0.0.1"));
        // Both servers are local, so the port is what shows that the late error still names the
        // address the request was sent to, and not the new one.
        QCOMPARE(late->url().port(), int(m_server->port()));
        QCOMPARE(late->statusCode(), 401);
        // The refused token belonged to the earlier instance, so its 401 must not count against
        // the session that follows.
        QCOMPARE(called, 0);

        stoat->setToken(QStringLiteral("tok-new"));
        QVERIFY(failureOf<HttpError>(stoat->fetchSelf()));
        QCOMPARE(other.requests().constLast().header("x-session-token"), "tok-new");
        // Still just the one held request: the second fetchSelf() went to the new server only.
        QCOMPARE(m_server->requests().size(), 1);
        // The total over both refusals: none from the late one and one from the new instance's
        // own.
        QCOMPARE(called, 1);
    }

    // A sign-in or sign-out that ends after the move to another instance
    // leaves the new instance's token alone.
    void lateSignInAndSignOutKeepTheNewToken()
    {
        StandinServer other;
        QVERIFY(other.start());
        const auto hold = std::make_shared<zuvo::testing::StandinHold>();
        // Both handlers share one hold, so a single release() lets the sign-in and the sign-out
        // finish after the move.
        m_server->route("POST", QStringLiteral("/api/auth/session/login"),
                        [hold](const StandinRequest &) {
                            return StandinReply::json(boost::json::object { { "_id", "s1" },
                                                                            { "token", "tok-old" },
                                                                            { "user_id", "u1" } })
                                .heldBy(hold);
                        });
        m_server->route(
            "DELETE", QStringLiteral("/api/auth/session"),
            [hold](const StandinRequest &) { return StandinReply::empty().heldBy(hold); });
        auto stoat = client();
        stoat->setToken(QStringLiteral("tok-signed-in"));
        // Both tasks start with the call and are left running; they are awaited only after the new
        // token has been set.
        QCoro::Task<void> signingOut = stoat->logout();
        QCoro::Task<Session> signingIn
            = stoat->login(QStringLiteral("a@b.c"), QStringLiteral("pw"));
        // Two recorded requests mean that both are waiting for their answers, so neither can
        // finish before the change of instance.
        QVERIFY(QTest::qWaitFor([&] { return m_server->requests().size() == 2; }));

        stoat->setConfig(InstanceConfig(other.host()));
        stoat->setToken(QStringLiteral("tok-new"));
        hold->release();
        // The sign-in still succeeds for its caller and returns the session it was given. It just
        // must not store "tok-old" in a client that now belongs to another instance.
        QCOMPARE(awaitTask(std::move(signingIn)).token(), QStringLiteral("tok-old"));
        awaitTask(std::move(signingOut));
        // Fails if the late sign-in has written its token or the late sign-out has cleared the
        // current one.
        QCOMPARE(stoat->token(), QStringLiteral("tok-new"));
    }

    void loginSetsTheToken()
    {
        auto stoat = client();
        // An old token checks two things at once: the sign-in replaces it, and the sign-in request
        // itself goes out without it.
        stoat->setToken(QStringLiteral("stale"));
        const Session session
            = awaitTask(stoat->login(demoAccount().email, demoAccount().password));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(session.userId(), demoAccount().userId);
        QCOMPARE(stoat->token(), demoAccount().token);

        const StandinRequest sent
            = m_server->requestsTo("POST", QStringLiteral("/api/auth/session/login")).constLast();
        QVERIFY(!sent.headers.contains("x-session-token"));
        const boost::json::value expected
            = boost::json::object { { "email", demoAccount().email.toStdString() },
                                    { "password", demoAccount().password.toStdString() },
                                    { "friendly_name", "zuvo-app" } };
        // Compared as text, so a mismatch shows both bodies in the test output. Boost.JSON keeps
        // the order of insertion, so the order of the keys has to match too.
        QCOMPARE(boost::json::serialize(sent.json), boost::json::serialize(expected));
    }

    // All of these are successful answers without a usable token: it is missing, empty, inside an
    // array, inside plain text, or there is no body at all.
    void loginWithoutToken_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("no token") << QByteArray("{\"_id\":\"s\",\"user_id\":\"u\"}")
                                  << QByteArray("application/json");
        QTest::newRow("empty token")
            << QByteArray("{\"token\":\"\"}") << QByteArray("application/json");
        QTest::newRow("not an object")
            << QByteArray("[{\"token\":\"t\"}]") << QByteArray("application/json");
        // The text would parse as JSON, but its content type makes it a plain string, from which
        // no token may be taken.
        QTest::newRow("text") << QByteArray("{\"token\":\"t\"}") << QByteArray("text/plain");
        QTest::newRow("empty") << QByteArray() << QByteArray("application/json");
    }

    void loginWithoutToken()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        m_server->respond("POST", QStringLiteral("/api/auth/session/login"),
                          StandinReply::raw(body, contentType));
        auto stoat = client();
        stoat->setToken(QStringLiteral("before"));
        const auto error
            = failureOf<HttpError>(stoat->login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QVERIFY(error);
        // The transfer itself went well, so the failure counts as "other" and not as a bad
        // response. It still names the sign-in path, like an error from the server would.
        QCOMPARE(error->kind(), HttpErrorKind::other);
        QCOMPARE(error->message(), QStringLiteral("登录响应缺少 token"));
        QCOMPARE(error->path(), QStringLiteral("/auth/session/login"));
        // A sign-in that fails must leave the earlier token as it was; it may be replaced only
        // once a new one is at hand.
        QCOMPARE(stoat->token(), QStringLiteral("before"));
        QCOMPARE(loginErrorMessage(*error),
                 QStringLiteral("登录未完成，请重试；若持续失败，请联系支持"));
    }

    void loginWrongPassword()
    {
        auto stoat = client();
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        const auto error
            = failureOf<HttpError>(stoat->login(demoAccount().email, QStringLiteral("wrong")));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 401);
        // The 401 says that the password is wrong and not that a session has ended, so nothing may
        // be signed out.
        QCOMPARE(called, 0);
        QCOMPARE(stoat->token(), std::nullopt);
        QCOMPARE(loginErrorMessage(*error), QStringLiteral("账号或密码错误，请检查后重试"));
    }

    void loginRetriedOnceAfterConnectionTimeout()
    {
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        // Only the first connection stalls. The first attempt therefore runs into the connect
        // limit, and the retry, on a new connection, gets through.
        gate.setModes({ StandinGate::Mode::stall });
        StoatClient::Timings timings = shortTimings();
        // Long enough for the retry's TLS handshake on a slow machine (Wine).
        timings.signIn.connect = 1500ms;
        auto stoat = client(timings, gate.host());
        const Session session
            = awaitTask(stoat->login(demoAccount().email, demoAccount().password));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(gate.connectionsOpened(), 2);
        // Two connections but one request: the first attempt never got past the handshake, so
        // repeating it cannot make the server sign in twice.
        QCOMPARE(m_server->requestsTo("POST", QStringLiteral("/api/auth/session/login")).size(), 1);
    }

    void loginGivesUpAfterTheSecondConnectionTimeout()
    {
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        // Three entries although two are expected to be used: a third attempt would stall as well
        // and show up in the number of connections.
        gate.setModes(
            { StandinGate::Mode::stall, StandinGate::Mode::stall, StandinGate::Mode::stall });
        StoatClient::Timings timings = shortTimings();
        // The sign-in's own connect limit replaces the shorter main one.
        timings.main.connect = 50ms;
        timings.signIn.connect = 200ms;
        timings.signIn.retryDelay = 100ms;
        auto stoat = client(timings, gate.host());

        QElapsedTimer clock;
        clock.start();
        const auto error
            = failureOf<HttpError>(stoat->login(demoAccount().email, demoAccount().password));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::connectionTimeout);
        // Two sign-in limits and the wait (500 ms) rather than two main ones
        // (200 ms), none of them cut short.
        QVERIFY(clock.elapsed() >= 500);
        // The first attempt and one retry; after that the time-out is passed on to the caller.
        QCOMPARE(gate.connectionsOpened(), 2);
        QCOMPARE(loginErrorMessage(*error),
                 QStringLiteral("连接服务器超时，请检查网络后再次点击登录，或切换网络重试"));
    }

    // Once the request has been sent, the server may have acted on it even if the answer is late,
    // so it must not be repeated. A connection time-out differs in that nothing has reached the
    // server.
    void loginNotRetriedAfterReceiveTimeout()
    {
        m_server->respond("POST", QStringLiteral("/api/auth/session/login"),
                          StandinReply::json({ { "token", "t" } }).after(400));
        StoatClient::Timings timings = shortTimings();
        // The answer takes 400 ms, so the sign-in's own receive limit of 100 ms expires first.
        timings.signIn.receive = 100ms;
        auto stoat = client(timings);
        const auto error
            = failureOf<HttpError>(stoat->login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::receiveTimeout);
        // The request did arrive, and the count shows that it arrived only once.
        QCOMPARE(m_server->requestsTo("POST", QStringLiteral("/api/auth/session/login")).size(), 1);
        QCOMPARE(loginErrorMessage(*error), QStringLiteral("服务器响应超时，请稍后重试"));
    }

    void logoutClearsTheToken_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection is dropped
        QTest::newRow("signed out") << 204;
        QTest::newRow("server error") << 500;
        QTest::newRow("unreachable") << 0;
    }

    // Signing out always ends the session on this side, whatever the server says, but a failure is
    // still reported to the caller. An unreachable server therefore cannot keep the user signed
    // in.
    void logoutClearsTheToken()
    {
        QFETCH(int, status);
        m_server->respond("DELETE", QStringLiteral("/api/auth/session"),
                          status ? StandinReply::empty(status) : StandinReply::dropped());
        auto stoat = client();
        stoat->setToken(QStringLiteral("tok"));
        const auto error = failureOf<HttpError>(stoat->logout());
        QCOMPARE(stoat->token(), std::nullopt);
        // The token has to be put into the request before it is cleared; without it the server
        // could not tell which session to end.
        QCOMPARE(m_server->requestsTo("DELETE", QStringLiteral("/api/auth/session"))
                     .constFirst()
                     .header("x-session-token"),
                 QByteArray("tok"));
        // 204 is the only row without an error. The two failures differ in kind: 500 is an answer
        // with a status, the dropped connection has none.
        QCOMPARE(bool(error), status != 204);
        if (status == 500)
            QCOMPARE(error->statusCode(), 500);
        if (status == 0)
            QCOMPARE(error->kind(), HttpErrorKind::connectionError);
    }

    // 404 and 501 are read as a service that this server does not offer. Other failures, such as
    // 500 or 403, come from a service that exists and stay ordinary errors.
    void zuvoCallTurnsMissingServicesIntoNotOpen_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notOpen");
        QTest::newRow("404") << 404 << true;
        QTest::newRow("501") << 501 << true;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("403") << 403 << false;
    }

    void zuvoCallTurnsMissingServicesIntoNotOpen()
    {
        QFETCH(int, status);
        QFETCH(bool, notOpen);
        m_server->respond("POST", QStringLiteral("/zuvo/servers/setup"),
                          StandinReply::error(status, "X"));
        auto stoat = client();
        // A plain try block and not failureOf(), because the type of the exception depends on the
        // row. Each handler checks that it was the right one to catch it.
        try {
            // zuvoBase() gives an absolute address, so the path lies beside /api and not below it.
            awaitTask(StoatClient::zuvoCall(
                stoat->http().post(stoat->config().zuvoBase() + QStringLiteral("/servers/setup"))));
            QFAIL("the call succeeded");
        } catch (const ApiNotOpenException &error) {
            QVERIFY(notOpen);
            QCOMPARE(error.message(), QStringLiteral("该功能服务即将开放，敬请期待"));
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("该功能服务即将开放，敬请期待"));
        } catch (const HttpError &error) {
            QVERIFY(!notOpen);
            QCOMPARE(error.statusCode(), status);
        }
    }

    // Covers what must come through unchanged: a successful answer, a failure without any status,
    // and an exception that has nothing to do with HTTP.
    void zuvoCallPassesEverythingElse()
    {
        m_server->respond("GET", QStringLiteral("/zuvo/version/check"),
                          StandinReply::json({ { "min_version", "1.0.0" } }));
        m_server->respond("GET", QStringLiteral("/zuvo/dropped"), StandinReply::dropped());
        auto stoat = client();
        const HttpResponse ok = awaitTask(StoatClient::zuvoCall(
            stoat->http().get(stoat->config().zuvoBase() + QStringLiteral("/version/check"))));
        QCOMPARE(ok.data.at("min_version").as_string(), "1.0.0");

        const auto dropped = failureOf<HttpError>(StoatClient::zuvoCall(
            stoat->http().get(stoat->config().zuvoBase() + QStringLiteral("/dropped"))));
        QVERIFY(dropped);
        QCOMPARE(dropped->kind(), HttpErrorKind::connectionError);

        // failing() yields an int and not an HttpResponse, so this also shows that zuvoCall()
        // accepts tasks of other types.
        QVERIFY(failureOf<JsonTypeError>(StoatClient::zuvoCall(failing())));
    }

    // The text depends on the kind of failure first, and on the status only if there was an
    // answer. Both time-outs after connecting share one text, and whatever has no text of its own
    // gets the general request to try again.
    void loginErrorMessages_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");

        const QString password = QStringLiteral("/api/auth/session/login");
        const QString phone = QStringLiteral("/zuvo/auth/phone/login");
        const QString retry = QStringLiteral("登录未完成，请重试；若持续失败，请联系支持");
        QTest::newRow("connection time-out")
            << HttpErrorKind::connectionTimeout << 0 << password
            << QStringLiteral("连接服务器超时，请检查网络后再次点击登录，或切换网络重试");
        QTest::newRow("send time-out") << HttpErrorKind::sendTimeout << 0 << password
                                       << QStringLiteral("服务器响应超时，请稍后重试");
        QTest::newRow("receive time-out") << HttpErrorKind::receiveTimeout << 0 << password
                                          << QStringLiteral("服务器响应超时，请稍后重试");
        QTest::newRow("bad certificate")
            << HttpErrorKind::badCertificate << 0 << password
            << QStringLiteral("无法验证服务器安全连接，请检查设备日期和时间，或联系支持");
        // A 401 is the one case where the path matters: it decides whether the text speaks of the
        // phone number and code or of the account and password.
        QTest::newRow("401 phone") << HttpErrorKind::badResponse << 401 << phone
                                   << QStringLiteral("手机号或验证码错误，请检查后重试");
        QTest::newRow("401 password") << HttpErrorKind::badResponse << 401 << password
                                      << QStringLiteral("账号或密码错误，请检查后重试");
        QTest::newRow("429") << HttpErrorKind::badResponse << 429 << phone
                             << QStringLiteral("操作过于频繁，请稍后重试");
        QTest::newRow("500") << HttpErrorKind::badResponse << 500 << password
                             << QStringLiteral("登录服务暂时不可用，请稍后重试");
        QTest::newRow("503") << HttpErrorKind::badResponse << 503 << password
                             << QStringLiteral("登录服务暂时不可用，请稍后重试");
        // A status without a text of its own falls back to the same general one as the kind
        // "other".
        QTest::newRow("400") << HttpErrorKind::badResponse << 400 << password << retry;
        QTest::newRow("cancelled")
            << HttpErrorKind::cancelled << 0 << password << QStringLiteral("登录已取消，请重试");
        QTest::newRow("connection error")
            << HttpErrorKind::connectionError << 0 << password
            << QStringLiteral("无法连接服务器，请检查网络或切换网络后重试");
        QTest::newRow("other") << HttpErrorKind::other << 0 << password << retry;
    }

    void loginErrorMessages()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, text);
        std::optional<HttpResponse> response;
        // Rows with status 0 leave the response empty, as it is when a request fails before any
        // answer arrives.
        if (status)
            response = answer(status, boost::json::object { { "type", "X" } });
        const HttpError error(kind, "POST", path, QUrl(QStringLiteral("https://h") + path),
                              response);
        QCOMPARE(loginErrorMessage(error), text);
        // Code that has only an exception_ptr, for instance after catching everything, must get
        // the same text as code holding the error itself.
        QCOMPARE(loginErrorMessage(std::make_exception_ptr(error)), text);
    }

    void loginErrorMessageOfOtherFailures()
    {
        const QString retry = QStringLiteral("登录未完成，请重试；若持续失败，请联系支持");
        QCOMPARE(loginErrorMessage(std::runtime_error("boom")), retry);
        QCOMPARE(loginErrorMessage(ApiNotOpenException()), retry);
        // A thrown int is not derived from std::exception, so this needs a fallback that accepts
        // any type.
        QCOMPARE(loginErrorMessage(std::make_exception_ptr(42)), retry);
    }

    // All three must hold: the status is 422, the body is an object, and its type is exactly the
    // text ContentBlocked. Further fields, such as x in the first row, do not matter.
    void contentBlocked_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("422 ContentBlocked")
            << 422 << QByteArray("{\"type\":\"ContentBlocked\",\"x\":1}") << true;
        QTest::newRow("422 other type")
            << 422 << QByteArray("{\"type\":\"InvalidOperation\"}") << false;
        QTest::newRow("400 ContentBlocked")
            << 400 << QByteArray("{\"type\":\"ContentBlocked\"}") << false;
        QTest::newRow("422 text body") << 422 << QByteArray("\"ContentBlocked\"") << false;
        // The word is there, but inside an array. The check has to answer no instead of failing on
        // a type that is not text.
        QTest::newRow("422 type not text")
            << 422 << QByteArray("{\"type\":[\"ContentBlocked\"]}") << false;
        QTest::newRow("no answer") << 0 << QByteArray() << false;
    }

    void contentBlocked()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, blocked);
        std::optional<HttpResponse> response;
        // Skips parsing in the row without an answer, whose empty body Boost.JSON would reject
        // with an exception.
        if (status)
            response = answer(status, boost::json::parse(body.toStdString()));
        const HttpError error(status ? HttpErrorKind::badResponse : HttpErrorKind::connectionError,
                              "POST", QStringLiteral("/channels/c/messages"), QUrl(), response);
        QCOMPARE(isContentBlocked(error), blocked);
        QCOMPARE(isContentBlocked(std::make_exception_ptr(error)), blocked);
        // The word in another exception's message proves nothing; only the answer held by an
        // HttpError counts.
        QVERIFY(!isContentBlocked(std::runtime_error("ContentBlocked")));
    }

    // The counterpart to the hand-built errors above: here the body comes from the server and is
    // decoded by the client, so the check meets an error as it arises in use.
    void contentBlockedFromTheServer()
    {
        m_server->respond("POST", QStringLiteral("/api/channels/:id/messages"),
                          StandinReply::error(422, "ContentBlocked"));
        auto stoat = client();
        const auto error = failureOf<HttpError>(stoat->http().post(
            QStringLiteral("/channels/c1/messages"),
            boost::json::value(boost::json::object { { "content", "x" } }), stoat->auth()));
        QVERIFY(error);
        QVERIFY(isContentBlocked(*error));
    }

private:
    // Made anew by init(), so the token and routes of one test's server are not seen by the next.
    // It outlives the clients and gates that tests create as local variables.
    std::unique_ptr<StandinServer> m_server;
};

// No display is needed, as the tests run on a QCoreApplication. The generated moc code is included
// here because the test class exists only in this source file.
QTEST_GUILESS_MAIN(TestStoatClient)
#include "tst_stoat_client.moc"
