#include "await_task.h"
#include "core/api/login_resilience.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "standin_api_core.h"
#include "standin_gate.h"
#include "standin_server.h"
#include "standin_zuvo.h"

#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::demoAccount;
using zuvo::testing::failureOf;
using zuvo::testing::StandinGate;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
using zuvo::testing::StandinZuvo;

namespace {

// Runs one operation and forgets its result.
using Operation = std::function<QCoro::Task<void>(StoatClient &)>;

template<typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

template<typename Member, typename... Args>
Operation call(Member member, Args... args)
{
    return [member, args...](StoatClient &client) { return discard((client.*member)(args...)); };
}

// How an operation ends.
enum class Outcome { success, typeError, notOpen, httpError };

Outcome outcomeOf(QCoro::Task<void> task)
{
    try {
        awaitTask(std::move(task));
        return Outcome::success;
    } catch (const JsonTypeError &) {
        return Outcome::typeError;
    } catch (const ApiNotOpenException &) {
        return Outcome::notOpen;
    } catch (const HttpError &) {
        return Outcome::httpError;
    }
}

QString queryText(const StandinRequest &request)
{
    QStringList items;
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        items.append(key + QLatin1Char('=') + value);
    return items.join(QLatin1Char('&'));
}

// The body as sent: key order and number kinds show in the serialisation.
QByteArray bodyText(const StandinRequest &request)
{
    if (request.body.isEmpty())
        return {};
    return QByteArray::fromStdString(boost::json::serialize(request.json));
}

QByteArray normalised(const char *json)
{
    return QByteArray::fromStdString(boost::json::serialize(boost::json::parse(json)));
}

QByteArray serialised(const boost::json::value &value)
{
    return QByteArray::fromStdString(boost::json::serialize(value));
}

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(zuvo::testing::StandinReply)
Q_DECLARE_METATYPE(Outcome)

class TestZuvoApi : public QObject
{
    Q_OBJECT

private:
    static StoatClient::Timings shortTimings()
    {
        StoatClient::Timings timings;
        timings.main = {2s, 0ms, 2s};
        timings.signIn = {2s, 2s, 2s, 20ms};
        return timings;
    }

    std::unique_ptr<StoatClient> client(StoatClient::Timings timings = shortTimings(), QString host = {})
    {
        return std::make_unique<StoatClient>(InstanceConfig(host.isEmpty() ? m_server->host() : host),
                                             StandinServer::certificateSha256(), timings);
    }

    // Every operation, with an argument that shows how it is sent.
    static void addOperationColumns()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // as sent, percent-encoded
    }

private slots:
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_zuvo = std::make_unique<StandinZuvo>(*m_server);
        m_zuvo->addConnectedRequest(QStringLiteral("req/1"), QStringLiteral("小游戏"), true);
    }

    void cleanup()
    {
        m_zuvo.reset();
        m_server.reset();
    }

    // The exact request of each operation, sent while signed in: the session
    // header goes only with the operations that take it.
    void requests_data()
    {
        addOperationColumns();
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("loginByPhone")
                << call(&StoatClient::loginByPhone, u"13800000000"_s, u"123456"_s) << QByteArray("POST")
                << u"/zuvo/auth/phone/login"_s << QString() << false
                << normalised(R"({"phone":"13800000000","code":"123456","friendly_name":"zuvo-app"})");
        QTest::newRow("sendSmsCode") << call(&StoatClient::sendSmsCode, u"13800000000"_s) << QByteArray("POST")
                                     << u"/zuvo/auth/phone/send-code"_s << QString() << false
                                     << normalised(R"({"phone":"13800000000"})");
        QTest::newRow("createQrTicket") << call(&StoatClient::createQrTicket) << QByteArray("POST")
                                        << u"/zuvo/auth/qr/create"_s << QString() << false << QByteArray();
        QTest::newRow("fetchQrStatus") << call(&StoatClient::fetchQrStatus, u"t 1&x=2"_s) << QByteArray("GET")
                                       << u"/zuvo/auth/qr/status"_s << u"ticket=t 1&x=2"_s << false << QByteArray();
        QTest::newRow("connectedLoginRequest")
                << call(&StoatClient::connectedLoginRequest, u"req/1"_s) << QByteArray("GET")
                << u"/zuvo/auth/connected/requests/req%2F1"_s << QString() << true << QByteArray();
        QTest::newRow("decideConnectedLogin")
                << call(&StoatClient::decideConnectedLogin, u"req/1"_s, true, true) << QByteArray("POST")
                << u"/zuvo/auth/connected/requests/req%2F1/decision"_s << QString() << true
                << normalised(R"({"approved":true,"share_phone":true})");
    }

    void requests()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(bool, session);
        QFETCH(QByteArray, body);

        auto stoat = client();
        stoat->setToken(u"tok-zuvo"_s);
        QCOMPARE(outcomeOf(operation(*stoat)), Outcome::success);

        QCOMPARE(m_server->requests().size(), 1);
        const StandinRequest sent = m_server->requests().constFirst();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryText(sent), query);
        QCOMPARE(sent.headers.contains("x-session-token"), session);
        if (session)
            QCOMPARE(sent.header("x-session-token"), QByteArray("tok-zuvo"));
        QCOMPARE(bodyText(sent), body);
    }

    // Good, empty, wrongly shaped and refused answers; 404 and 501 mean "not
    // open yet" only for the wrapped operations.
    void answers_data()
    {
        addOperationColumns();
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<Outcome>("outcome");

        const auto rows = [](const char *name, const Operation &operation, const char *method,
                             const QString &path, const boost::json::value &good, bool wrapped,
                             const QList<std::pair<const char *, boost::json::value>> &wrong) {
            const QByteArray m(method);
            QTest::addRow("%s: good", name) << operation << m << path << StandinReply::json(good) << Outcome::success;
            for (const auto &[label, answer] : wrong)
                QTest::addRow("%s: %s", name, label) << operation << m << path << StandinReply::json(answer)
                                                     << Outcome::typeError;
            QTest::addRow("%s: 404", name) << operation << m << path << StandinReply::error(404, "NotFound")
                                           << (wrapped ? Outcome::notOpen : Outcome::httpError);
            QTest::addRow("%s: 501", name) << operation << m << path << StandinReply::error(501, "NotImplemented")
                                           << (wrapped ? Outcome::notOpen : Outcome::httpError);
            QTest::addRow("%s: 500", name) << operation << m << path << StandinReply::error(500, "Internal")
                                           << Outcome::httpError;
        };
        using boost::json::object;
        using boost::json::array;

        rows("loginByPhone", call(&StoatClient::loginByPhone, u"1"_s, u"2"_s), "POST",
             u"/zuvo/auth/phone/login"_s, object{{"token", "t"}}, true,
             {{"token not text", object{{"token", 5}}}});
        rows("sendSmsCode", call(&StoatClient::sendSmsCode, u"1"_s), "POST", u"/zuvo/auth/phone/send-code"_s,
             object{}, true, {});
        rows("createQrTicket", call(&StoatClient::createQrTicket), "POST", u"/zuvo/auth/qr/create"_s,
             object{{"ticket", "t"}}, true,
             {{"empty", nullptr},
              {"no ticket", object{{"expires_in", 60}}},
              {"ticket not text", object{{"ticket", 7}}},
              {"lifetime not a number", object{{"ticket", "t"}, {"expires_in", "60"}}}});
        rows("fetchQrStatus", call(&StoatClient::fetchQrStatus, u"t"_s), "GET", u"/zuvo/auth/qr/status"_s,
             object{}, true, {{"empty", nullptr}, {"array", array{}}});
        rows("connectedLoginRequest", call(&StoatClient::connectedLoginRequest, u"r"_s), "GET",
             u"/zuvo/auth/connected/requests/r"_s, object{{"app_name", "x"}}, true,
             {{"empty", nullptr}, {"no app name", object{{"request_phone", true}}},
              {"app name not text", object{{"app_name", array{}}}}});
        rows("decideConnectedLogin", call(&StoatClient::decideConnectedLogin, u"r"_s, true, false), "POST",
             u"/zuvo/auth/connected/requests/r/decision"_s, object{{"redirect_uri", "app://back"}}, true,
             {{"empty", nullptr}, {"no redirect", object{}}, {"redirect not text", object{{"redirect_uri", 1}}},
              {"redirect not an address", object{{"redirect_uri", "http://[::1"}}}});
    }

    void answers()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(StandinReply, reply);
        QFETCH(Outcome, outcome);
        m_server->respond(method, path, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        QCOMPARE(outcomeOf(operation(*stoat)), outcome);
    }

    void loginByPhoneSetsTheToken()
    {
        auto stoat = client();
        const Session session = awaitTask(stoat->loginByPhone(u"13800000000"_s, u"123456"_s));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(session.userId(), demoAccount().userId);
        QCOMPARE(stoat->token(), demoAccount().token);
    }

    void loginByPhoneWithoutToken_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("no token") << StandinReply::json({{"_id", "s"}, {"user_id", "u"}});
        QTest::newRow("empty token") << StandinReply::json({{"token", ""}});
        QTest::newRow("not an object") << StandinReply::json(boost::json::array{{{"token", "t"}}});
        QTest::newRow("empty") << StandinReply::empty(200);
    }

    void loginByPhoneWithoutToken()
    {
        QFETCH(StandinReply, reply);
        m_server->respond("POST", u"/zuvo/auth/phone/login"_s, reply);
        auto stoat = client();
        stoat->setToken(u"before"_s);
        const auto error = failureOf<HttpError>(stoat->loginByPhone(u"1"_s, u"2"_s));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::other);
        QCOMPARE(error->message(), u"登录响应缺少 token"_s);
        QCOMPARE(stoat->token(), u"before"_s);
    }

    void loginByPhoneWrongCodeKeepsTheSession()
    {
        auto stoat = client();
        stoat->setToken(u"signed-in"_s);
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        const auto error = failureOf<HttpError>(stoat->loginByPhone(u"13800000000"_s, u"000000"_s));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 401);
        QCOMPARE(called, 0);
        QCOMPARE(loginErrorMessage(*error), u"手机号或验证码错误，请检查后重试"_s);
        QCOMPARE(stoat->token(), u"signed-in"_s);
    }

    void loginByPhoneRetriedOnceAfterConnectionTimeout()
    {
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        gate.setModes({StandinGate::Mode::stall});
        StoatClient::Timings timings = shortTimings();
        timings.signIn.connect = 300ms;
        auto stoat = client(timings, gate.host());
        const Session session = awaitTask(stoat->loginByPhone(u"13800000000"_s, u"123456"_s));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(gate.connectionsOpened(), 2);
        QCOMPARE(m_server->requestsTo("POST", u"/zuvo/auth/phone/login"_s).size(), 1);
    }

    void qrTicketLifetime_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("lifetime");
        QTest::newRow("missing") << QByteArray(R"({"ticket":"t"})") << 300;
        QTest::newRow("null") << QByteArray(R"({"ticket":"t","expires_in":null})") << 300;
        QTest::newRow("whole") << QByteArray(R"({"ticket":"t","expires_in":60})") << 60;
        QTest::newRow("fraction truncated") << QByteArray(R"({"ticket":"t","expires_in":120.9})") << 120;
    }

    void qrTicketLifetime()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, lifetime);
        m_server->respond("POST", u"/zuvo/auth/qr/create"_s, StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        const QrTicket ticket = awaitTask(stoat->createQrTicket());
        QCOMPARE(ticket.ticket, u"t"_s);
        QCOMPARE(ticket.expiresIn, lifetime);
    }

    void qrSignInFlow()
    {
        auto stoat = client();
        const QrTicket ticket = awaitTask(stoat->createQrTicket());
        QCOMPARE(ticket.ticket, m_zuvo->qrTickets().constLast());
        QCOMPARE(ticket.expiresIn, 300);
        QCOMPARE(serialised(awaitTask(stoat->fetchQrStatus(ticket.ticket))), normalised(R"({"status":"pending"})"));

        m_zuvo->setQrStatus(ticket.ticket, u"confirmed"_s);
        const boost::json::object status = awaitTask(stoat->fetchQrStatus(ticket.ticket));
        QCOMPARE(serialised(status.at("session")), serialised(m_zuvo->signInSession()));
        // The page signs in with the session itself; the status read leaves
        // the client signed out.
        QCOMPARE(stoat->token(), std::nullopt);
    }

    void connectedLoginRequestReading_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("requestPhone");
        QTest::newRow("asks for the phone") << QByteArray(R"({"app_name":"游戏","request_phone":true})") << true;
        QTest::newRow("text true") << QByteArray(R"({"app_name":"游戏","request_phone":"true"})") << false;
        QTest::newRow("missing") << QByteArray(R"({"app_name":"游戏"})") << false;
    }

    void connectedLoginRequestReading()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, requestPhone);
        m_server->respond("GET", u"/zuvo/auth/connected/requests/:id"_s, StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const ConnectedLoginRequest request = awaitTask(stoat->connectedLoginRequest(u"abc"_s));
        QCOMPARE(request.appName, u"游戏"_s);
        QCOMPARE(request.requestPhone, requestPhone);
    }

    void connectedLoginDecision_data()
    {
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("sharePhone");
        QTest::addColumn<bool>("sharedPhone");
        QTest::newRow("approved, shared") << true << true << true;
        QTest::newRow("approved, not shared") << true << false << false;
        QTest::newRow("refused although shared") << false << true << false;
    }

    void connectedLoginDecision()
    {
        QFETCH(bool, approved);
        QFETCH(bool, sharePhone);
        QFETCH(bool, sharedPhone);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const QUrl back = awaitTask(stoat->decideConnectedLogin(u"req/1"_s, approved, sharePhone));
        QCOMPARE(back.scheme(), u"zuvodemo"_s);
        const StandinZuvo::Decision decision = m_zuvo->decisions().value(u"req/1"_s);
        QCOMPARE(decision.approved, approved);
        QCOMPARE(decision.sharePhone, sharedPhone);
    }

private:
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinZuvo> m_zuvo;
};

QTEST_GUILESS_MAIN(TestZuvoApi)
#include "tst_zuvo_api.moc"
