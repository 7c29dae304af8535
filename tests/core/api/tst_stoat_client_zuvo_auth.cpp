/*
 * Checks the client's calls for phone sign-in, SMS codes, user names and account deletion by
 * scripting a reply on a local StandinServer, awaiting the call and reading back the recorded
 * request. The tests pin where the session token travels, which differs by call: nowhere, in the
 * body, or in the header. They also pin which failures become ApiNotOpenException and which stay
 * HttpError. Clients from client() report lost sessions into one shared counter, which init()
 * resets.
 */
#include "await_task.h"
#include "core/api/stoat_client.h"
#include "standin_server.h"

#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::failureOf;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;
namespace json = boost::json;

// Phone-code sign-in, SMS codes, the user name of phone accounts and
// account deletion on the extension API.
class TestStoatClientZuvoAuth : public QObject
{
    Q_OBJECT

    std::unique_ptr<StoatClient> client()
    {
        StoatClient::Timings timings;
        timings.main = {2s, 0ms, 2s};
        timings.signIn = {2s, 2s, 2s, 20ms};
        auto stoat = std::make_unique<StoatClient>(InstanceConfig(m_server->host()),
                                                   StandinServer::certificateSha256(), timings);
        // Clients count into the fixture, so a test can tell whether a 401 was treated as the end
        // of the session. The handler captures this; clients are locals of the tests and are gone
        // before the fixture is.
        stoat->setOnUnauthorized([this] { ++m_unauthorised; });
        return stoat;
    }

private slots:
    void init()
    {
        // The assignment also destroys the previous test's server, so no cleanup() is needed and
        // recorded requests do not carry over.
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_unauthorised = 0;
    }

    void phoneSignInSetsTheToken()
    {
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/login"),
                          StandinReply::json({{"_id", "s1"}, {"user_id", "u1"}, {"token", "phone-token"}, {"name", "zuvo-app"}}));
        auto stoat = client();
        // With a token already in place, the empty header below shows that sign-in leaves it out,
        // and the final token shows that it was replaced.
        stoat->setToken(QStringLiteral("old-token"));
        const Session session = awaitTask(stoat->loginByPhone(QStringLiteral("13800138000"), QStringLiteral("123456")));
        QCOMPARE(session.token(), QStringLiteral("phone-token"));
        QCOMPARE(stoat->token(), std::optional<QString>(QStringLiteral("phone-token")));
        const auto requests = m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/phone/login"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.at(0).header("x-session-token").isEmpty());
        // The caller passes just phone and code; the client adds friendly_name. Boost.JSON ignores
        // member order when comparing objects, so the content is checked and not the layout.
        QCOMPARE(requests.at(0).json, json::value({{"phone", "13800138000"}, {"code", "123456"}, {"friendly_name", "zuvo-app"}}));
    }

    void phoneSignInFailures()
    {
        auto stoat = client();
        stoat->setToken(QStringLiteral("kept"));
        // A wrong code never ends a session.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/login"), StandinReply::error(401, "InvalidCode"));
        auto refused = failureOf<HttpError>(stoat->loginByPhone(QStringLiteral("1"), QStringLiteral("2")));
        // The pointer is tested before it is read, so a missing error fails the test instead of
        // crashing it.
        QVERIFY(refused && refused->statusCode() == 401);
        QCOMPARE(m_unauthorised, 0);

        // An empty token counts as a missing one. The sign-in has to fail before it touches the
        // stored token, which is why "kept" is still there below.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/login"), StandinReply::json({{"token", ""}}));
        auto missing = failureOf<HttpError>(stoat->loginByPhone(QStringLiteral("1"), QStringLiteral("2")));
        QVERIFY(missing);
        QCOMPARE(missing->kind(), HttpErrorKind::other);
        // Compared word for word: a new wording in the client needs the same change here.
        QCOMPARE(missing->message(), QStringLiteral("登录响应缺少 token"));
        QCOMPARE(stoat->token(), std::optional<QString>(QStringLiteral("kept")));

        // A 501 means the server does not offer phone sign-in, which callers can tell apart from a
        // wrong code by the error type.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/login"), StandinReply::error(501, "NotImplemented"));
        QVERIFY(failureOf<ApiNotOpenException>(stoat->loginByPhone(QStringLiteral("1"), QStringLiteral("2"))));
    }

    void smsCodeGoesOutWithoutSession()
    {
        auto stoat = client();
        stoat->setToken(QStringLiteral("t"));
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/send-code"), StandinReply::json({{"ok", true}}));
        awaitTask(stoat->sendSmsCode(QStringLiteral("13800138000")));
        const auto requests = m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/phone/send-code"));
        QCOMPARE(requests.at(0).json, json::value({{"phone", "13800138000"}}));
        // The session is left out although a token is set.
        QVERIFY(requests.at(0).header("x-session-token").isEmpty());

        // On this call a 404 maps to the same error type that a 501 gives for phone sign-in.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/phone/send-code"), StandinReply::error(404, "NotFound"));
        QVERIFY(failureOf<ApiNotOpenException>(stoat->sendSmsCode(QStringLiteral("1"))));
    }

    void usernameOfAPhoneAccountCarriesTheTokenInTheBody()
    {
        auto stoat = client();
        m_server->respond("POST", QStringLiteral("/zuvo/auth/profile/username"), StandinReply::json({{"ok", true}}));
        // Called before setToken(), so session_token goes out as an explicit null and not as a
        // missing member. The second call carries "tok" in the same place, and its header stays
        // empty.
        awaitTask(stoat->editUsername(QStringLiteral("13800138000"), QStringLiteral("小艾")));
        stoat->setToken(QStringLiteral("tok"));
        awaitTask(stoat->editUsername(QStringLiteral("13800138000"), QStringLiteral("小艾")));
        const auto requests = m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/profile/username"));
        QCOMPARE(requests.at(0).json, json::value({{"phone", "13800138000"}, {"session_token", nullptr}, {"username", "小艾"}}));
        QCOMPARE(requests.at(1).json.at("session_token"), json::value("tok"));
        QVERIFY(requests.at(1).header("x-session-token").isEmpty());

        // Not wrapped: a 404 stays the HTTP client's error.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/profile/username"), StandinReply::error(404, "NotFound"));
        QVERIFY(failureOf<HttpError>(stoat->editUsername(QStringLiteral("1"), QStringLiteral("n"))));
    }

    void accountDeletion()
    {
        auto stoat = client();
        stoat->setToken(QStringLiteral("tok"));
        m_server->respond("POST", QStringLiteral("/zuvo/auth/account/delete"), StandinReply::json({{"ok", true}}));
        awaitTask(stoat->deleteAccount());
        // Unlike the calls above, deletion identifies the account by the session header.
        QCOMPARE(m_server->requestsTo("POST", QStringLiteral("/zuvo/auth/account/delete")).at(0).header("x-session-token"),
                 QByteArray("tok"));

        // The 404 must leave the counter alone; it says that deletion is not offered, not that the
        // session is over.
        m_server->respond("POST", QStringLiteral("/zuvo/auth/account/delete"), StandinReply::error(404, "NotFound"));
        QVERIFY(failureOf<ApiNotOpenException>(stoat->deleteAccount()));
        m_server->respond("POST", QStringLiteral("/zuvo/auth/account/delete"), StandinReply::error(401, "Unauthorized"));
        QVERIFY(failureOf<HttpError>(stoat->deleteAccount()));
        // The count runs 0 after the success, 0 after the 404 and 1 after the 401. Here a 401 does
        // concern the session, unlike the one for a wrong phone code.
        QCOMPARE(m_unauthorised, 1);
    }

private:
    std::unique_ptr<StandinServer> m_server;
    int m_unauthorised = 0;
};

QTEST_GUILESS_MAIN(TestStoatClientZuvoAuth)
#include "tst_stoat_client_zuvo_auth.moc"
