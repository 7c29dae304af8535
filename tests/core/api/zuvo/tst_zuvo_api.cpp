#include "await_task.h"
#include "core/api/login_resilience.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "standin_api_core.h"
#include "standin_gate.h"
#include "standin_server.h"
#include "standin_zuvo.h"
#include "stoat_client_fixture.h"

#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::demoAccount;
using zuvo::testing::discardResult;
using zuvo::testing::failureOf;
using zuvo::testing::shortTimings;
using zuvo::testing::StandinGate;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
using zuvo::testing::StandinZuvo;

namespace {

// Runs one operation and forgets its result.
using Operation = std::function<QCoro::Task<void>(StoatClient &)>;

// Binds a member function and its arguments now, for a client that is created later, when the row
// runs. Args are taken and captured by value because the temporaries of the data function are gone
// by then. Default arguments do not apply through a member pointer, so each row spells out the
// full list. The arguments live inside the returned lambda, so the Operation must stay alive until
// its task has finished in case the member takes them by reference.
template<typename Member, typename... Args> Operation call(Member member, Args... args)
{
    return [member, args...](StoatClient &client) {
        // Operations return tasks of many result types; discardResult turns them into the one type
        // that a table column can hold.
        return discardResult((client.*member)(args...));
    };
}

// How an operation ends.
enum class Outcome { success, typeError, notOpen, httpError };

// Waits for the task to end and maps the way it ended to a value that a table can compare. Only
// these three exception types are translated; another type leaves the function and is not mistaken
// for an expected outcome.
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

// Joins the query pairs in the order they were sent, so swapped parameters make a row fail:
// fetchMyReports(40) has to give "offset=40&limit=20", not the reverse. Keys and values are
// decoded first, so the tables hold readable text. A request without a query gives an empty text,
// which compares equal to the null QString() in the rows.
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
    // A request without a body has no JSON to serialise. It gives the empty array that rows with
    // QByteArray() expect, which keeps "no body" distinct from a body holding an empty object.
    if (request.body.isEmpty())
        return {};
    return QByteArray::fromStdString(boost::json::serialize(request.json));
}

// Brings an expected body written by hand into the form bodyText produces, so spacing in the
// literal does not matter. Key order still does, since Boost.JSON keeps object members in
// insertion order, and 31.0 stays a floating-point number that differs from 31. The literal has to
// be valid JSON in UTF-8, because parse throws otherwise.
QByteArray normalised(const char *json)
{
    return QByteArray::fromStdString(boost::json::serialize(boost::json::parse(json)));
}

QByteArray serialised(const boost::json::value &value)
{
    return QByteArray::fromStdString(boost::json::serialize(value));
}

} // namespace

// Test data columns go through Qt's meta-type system, which has to know these two types. The macro
// specialises a template in the global namespace, so it stands outside the anonymous one although
// the types are declared inside it.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Outcome)

class TestZuvoApi : public QObject
{
    Q_OBJECT

private:
    // Makes a signed-out client; tests that need a session call setToken themselves. An empty host
    // stands for the server of the current row, so this may be called only after init has created
    // m_server. The timeout retry test passes the host of its gate instead.
    std::unique_ptr<StoatClient> client(StoatClient::Timings timings = shortTimings(),
                                        QString host = {})
    {
        return zuvo::testing::makeStandinClient(host.isEmpty() ? m_server->host() : host, timings);
    }

    // Every operation, with an argument that shows how it is sent.
    static void addOperationColumns()
    {
        // Both tables share these three columns and add their own behind them. Rows are streamed
        // in column order, so a new shared column here means changing each row of requests_data as
        // well as the rows helper of answers_data.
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
        // Both seeded identifiers contain a slash, so the tests using them also exercise escaping:
        // "req/1" travels inside a path and "sess/1" inside a query or a body. The session starts
        // in "wait_shower_loc", the state from which f2fSessionFlow moves on.
        m_zuvo->addConnectedRequest(u"req/1"_s, u"小游戏"_s, true);
        m_zuvo->setF2fSession(
            { { "session_id", "sess/1" }, { "status", "wait_shower_loc" }, { "role", "shower" } });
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

        // The phone and the code come from the caller, while friendly_name is added by the client.
        // The expected session flag is false although the test sets a token beforehand: signing in
        // does not send the old session along.
        QTest::newRow("loginByPhone")
            << call(&StoatClient::loginByPhone, u"13800000000"_s, u"123456"_s) << QByteArray("POST")
            << u"/zuvo/auth/phone/login"_s << QString() << false
            << normalised(R"({"phone":"13800000000","code":"123456","friendly_name":"zuvo-app"})");
        QTest::newRow("sendSmsCode")
            << call(&StoatClient::sendSmsCode, u"13800000000"_s) << QByteArray("POST")
            << u"/zuvo/auth/phone/send-code"_s << QString() << false
            << normalised(R"({"phone":"13800000000"})");
        QTest::newRow("createQrTicket")
            << call(&StoatClient::createQrTicket) << QByteArray("POST") << u"/zuvo/auth/qr/create"_s
            << QString() << false << QByteArray();
        // The ticket contains a space, an ampersand and an equals sign, characters that need
        // encoding inside a query value. The expected text is the decoded form that queryText
        // returns.
        QTest::newRow("fetchQrStatus")
            << call(&StoatClient::fetchQrStatus, u"t 1&x=2"_s) << QByteArray("GET")
            << u"/zuvo/auth/qr/status"_s << u"ticket=t 1&x=2"_s << false << QByteArray();
        // The slash of the identifier has to arrive as %2F. Sent plainly, "req/1" would become two
        // path segments and address another route.
        QTest::newRow("connectedLoginRequest")
            << call(&StoatClient::connectedLoginRequest, u"req/1"_s) << QByteArray("GET")
            << u"/zuvo/auth/connected/requests/req%2F1"_s << QString() << true << QByteArray();
        QTest::newRow("decideConnectedLogin")
            << call(&StoatClient::decideConnectedLogin, u"req/1"_s, true, true)
            << QByteArray("POST") << u"/zuvo/auth/connected/requests/req%2F1/decision"_s
            << QString() << true << normalised(R"({"approved":true,"share_phone":true})");
        QTest::newRow("deleteAccount")
            << call(&StoatClient::deleteAccount) << QByteArray("POST")
            << u"/zuvo/auth/account/delete"_s << QString() << true << QByteArray();
        // This operation carries the session token in its body as session_token instead of in the
        // header, hence false in the session column. The token in the expected text is the one
        // requests() sets, so the two have to be changed together.
        QTest::newRow("editUsername")
            << call(&StoatClient::editUsername, u"13800000000"_s, u"新名字"_s) << QByteArray("POST")
            << u"/zuvo/auth/profile/username"_s << QString() << false
            << normalised(
                   R"({"phone":"13800000000","session_token":"tok-zuvo","username":"新名字"})");
        // The for_withdrawal key appears only when the flag is true; the next row passes false and
        // expects the key to be absent, not to be sent as false.
        QTest::newRow("submitRealname for withdrawal")
            << call(&StoatClient::submitRealname, u"张三"_s, u"11010519491231002X"_s, true)
            << QByteArray("POST") << u"/zuvo/kyc/verify"_s << QString() << true
            << normalised(
                   R"({"name":"张三","id_number":"11010519491231002X","for_withdrawal":true})");
        QTest::newRow("submitRealname")
            << call(&StoatClient::submitRealname, u"张三"_s, u"11010519491231002X"_s, false)
            << QByteArray("POST") << u"/zuvo/kyc/verify"_s << QString() << true
            << normalised(R"({"name":"张三","id_number":"11010519491231002X"})");
        // Three characters with a meaning in addresses are tested at once: the slash becomes %2F,
        // the space %20 and the question mark %3F. An unescaped question mark would cut the path
        // there and turn the rest, "/block" included, into a query.
        QTest::newRow("blockUser")
            << call(&StoatClient::blockUser, u"a/b c?"_s) << QByteArray("PUT")
            << u"/zuvo/safety/users/a%2Fb%20c%3F/block"_s << QString() << true << QByteArray();
        // White space around the detail is trimmed before sending, so "  刷屏 \n" goes out as "刷屏".
        // The members of SafetyReport are given in the order type, identifier, reason, detail.
        QTest::newRow("submitSafetyReport")
            << call(&StoatClient::submitSafetyReport,
                    SafetyReport { u"message"_s, u"m1"_s, u"spam"_s, u"  刷屏 \n"_s })
            << QByteArray("POST") << u"/zuvo/safety/report"_s << QString() << true
            << normalised(
                   R"({"target_type":"message","target_id":"m1","reason":"spam","detail":"刷屏"})");
        // A detail made of spaces is empty after trimming, and then the key is left out altogether
        // instead of being sent as an empty text.
        QTest::newRow("submitSafetyReport, blank detail")
            << call(&StoatClient::submitSafetyReport,
                    SafetyReport { u"user"_s, u"u1"_s, u"abuse"_s, u"   "_s })
            << QByteArray("POST") << u"/zuvo/safety/report"_s << QString() << true
            << normalised(R"({"target_type":"user","target_id":"u1","reason":"abuse"})");
        // The caller chooses just the offset; the limit of 20 is added by the client.
        // myReportsPageThroughTheStandin depends on the same page size.
        QTest::newRow("fetchMyReports")
            << call(&StoatClient::fetchMyReports, 40) << QByteArray("GET")
            << u"/zuvo/safety/reports/mine"_s << u"offset=40&limit=20"_s << true << QByteArray();
        QTest::newRow("pushNotify")
            << call(&StoatClient::pushNotify, u"01HMSG"_s) << QByteArray("POST")
            << u"/zuvo/push/notify"_s << QString() << true << normalised(R"({"mid":"01HMSG"})");
        QTest::newRow("pushHeartbeat")
            << call(&StoatClient::pushHeartbeat, false, true) << QByteArray("POST")
            << u"/zuvo/push/heartbeat"_s << QString() << true
            << normalised(R"({"foreground":false,"sound":true})");
        QTest::newRow("agoraVoiceToken")
            << call(&StoatClient::agoraVoiceToken, u"ch1"_s) << QByteArray("POST")
            << u"/zuvo/voice/token"_s << QString() << true << normalised(R"({"channel_id":"ch1"})");
        // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold. A
        // conversion to 32 bits on the way would send 0, so the row shows that the value stays 64
        // bits wide up to the JSON. The qint64 cast fixes the type that call deduces.
        QTest::newRow("agoraPeerIdentity")
            << call(&StoatClient::agoraPeerIdentity, u"ch1"_s, qint64(4294967296))
            << QByteArray("POST") << u"/zuvo/voice/identity"_s << QString() << true
            << normalised(R"({"channel_id":"ch1","rtc_uid":4294967296})");
        QTest::newRow("fetchMinVersion")
            << call(&StoatClient::fetchMinVersion) << QByteArray("GET") << u"/zuvo/version/check"_s
            << u"platform=windows"_s << false << QByteArray();
        // The list types are written out because call deduces its argument types and cannot do so
        // from bare braces. The flag of each channel becomes "voice", and both lists keep their
        // order in the body.
        QTest::newRow("setupServerFromTemplate")
            << call(&StoatClient::setupServerFromTemplate, u"游戏空间"_s,
                    QList<SpaceTemplateChannel> { { u"大厅"_s, false }, { u"开黑"_s, true } },
                    QList<SpaceTemplateRole> { { u"管理员"_s, u"#FF4D4F"_s } })
            << QByteArray("POST") << u"/zuvo/servers/setup"_s << QString() << true
            << normalised(
                   "{\"name\":\"游戏空间\",\"channels\":[{\"name\":\"大厅\",\"voice\":false},"
                   "{\"name\":\"开黑\",\"voice\":true}],\"roles\":[{\"name\":\"管理员\",\"colour\":"
                   "\"#FF4D4F\"}]}");
        QTest::newRow("matchContacts")
            << call(&StoatClient::matchContacts, QStringList { u"13800000000"_s, u"+86 139"_s })
            << QByteArray("POST") << u"/zuvo/contacts/match"_s << QString() << true
            << normalised(R"({"phones":["13800000000","+86 139"]})");
        // A previous token is passed on as prev_token_id, next to the fixed device_fp. The
        // following row passes a null QString, as for a first token, and expects the key to be
        // missing.
        QTest::newRow("f2fCreateToken")
            << call(&StoatClient::f2fCreateToken, u"f2f-prev"_s) << QByteArray("POST")
            << u"/zuvo/friend/qrcode/create"_s << QString() << true
            << normalised(R"({"device_fp":"app","prev_token_id":"f2f-prev"})");
        QTest::newRow("f2fCreateToken, first")
            << call(&StoatClient::f2fCreateToken, QString()) << QByteArray("POST")
            << u"/zuvo/friend/qrcode/create"_s << QString() << true
            << normalised(R"({"device_fp":"app"})");
        QTest::newRow("f2fCurrentSession")
            << call(&StoatClient::f2fCurrentSession) << QByteArray("GET")
            << u"/zuvo/friend/qrcode/current"_s << QString() << true << QByteArray();
        QTest::newRow("f2fSessionStatus")
            << call(&StoatClient::f2fSessionStatus, u"sess/1"_s) << QByteArray("GET")
            << u"/zuvo/friend/qrcode/session"_s << u"session_id=sess/1"_s << true << QByteArray();
        // F2fPosition is filled by position in the order accuracy, at, lat, lng, while the body
        // lists lat and lng first. Its members are all numbers, so swapped values may well
        // compile; the inline labels guard against that. The latitude 31.0 also checks that a
        // whole value still goes out as a floating-point number, and loc_source is added by the
        // client.
        QTest::newRow("f2fReportPosition")
            << call(&StoatClient::f2fReportPosition, u"sess/1"_s,
                    F2fPosition { /*accuracy*/ 12.5, /*at*/ 1700000000123, /*lat*/ 31.0,
                                  /*lng*/ 121.47 })
            << QByteArray("POST") << u"/zuvo/friend/position/report"_s << QString() << true
            << normalised(R"({"session_id":"sess/1","lat":31.0,"lng":121.47,"accuracy":12.5,)"
                          R"("loc_source":"gps","collected_at":1700000000123})");
        // The decision comes first and the session identifier second. True is sent as the word
        // "accept" and, in the next row, false as "reject".
        QTest::newRow("f2fConfirm, accept")
            << call(&StoatClient::f2fConfirm, true, u"sess/1"_s) << QByteArray("POST")
            << u"/zuvo/friend/confirm"_s << QString() << true
            << normalised(R"({"session_id":"sess/1","decision":"accept"})");
        QTest::newRow("f2fConfirm, reject")
            << call(&StoatClient::f2fConfirm, false, u"sess/1"_s) << QByteArray("POST")
            << u"/zuvo/friend/confirm"_s << QString() << true
            << normalised(R"({"session_id":"sess/1","decision":"reject"})");
    }

    // Each row runs against the answers of StandinZuvo itself, so a request it does not accept
    // already fails at the outcome check, before the details are compared.
    void requests()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(bool, session);
        QFETCH(QByteArray, body);

        auto stoat = client();
        // The token is set for all rows, also for those that expect no session header. A missing
        // header is then due to the operation and not to a signed-out client.
        stoat->setToken(u"tok-zuvo"_s);
        QCOMPARE(outcomeOf(operation(*stoat)), Outcome::success);

        // Exactly one request may have gone out, so a hidden retry or an extra call fails here.
        // The check also has to come before constFirst, which needs a list that is not empty.
        QCOMPARE(m_server->requests().size(), 1);
        const StandinRequest sent = m_server->requests().constFirst();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryText(sent), query);
        // Presence is compared in both directions, so a token sent where it does not belong fails
        // just as a missing one does. The value is checked only for rows that expect the header.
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

        // Adds the rows of one operation: one for the good answer, one for each entry of wrong,
        // and three for the error statuses. With an empty wrong list, as for sendSmsCode, that
        // makes 4 rows; createQrTicket with its 4 wrong answers makes 8. The path is used to
        // replace the route, so it must match what the operation really requests, or the prepared
        // reply would not be the one it gets.
        const auto rows = [](const char *name, const Operation &operation, const char *method,
                             const QString &path, const boost::json::value &good, bool wrapped,
                             const QList<std::pair<const char *, boost::json::value>> &wrong) {
            const QByteArray m(method);
            QTest::addRow("%s: good", name)
                << operation << m << path << StandinReply::json(good) << Outcome::success;
            for (const auto &[label, answer] : wrong)
                QTest::addRow("%s: %s", name, label)
                    << operation << m << path << StandinReply::json(answer) << Outcome::typeError;
            QTest::addRow("%s: 404", name)
                << operation << m << path << StandinReply::error(404, "NotFound")
                << (wrapped ? Outcome::notOpen : Outcome::httpError);
            QTest::addRow("%s: 501", name)
                << operation << m << path << StandinReply::error(501, "NotImplemented")
                << (wrapped ? Outcome::notOpen : Outcome::httpError);
            // A 500 remains an HttpError for wrapped operations too, because a server failure says
            // nothing about whether a feature is open.
            QTest::addRow("%s: 500", name)
                << operation << m << path << StandinReply::error(500, "Internal")
                << Outcome::httpError;
        };
        using boost::json::array;
        using boost::json::object;

        // A token of the wrong type is a type error, whereas a missing or empty one is reported as
        // an HttpError; loginByPhoneWithoutToken covers that second case.
        rows("loginByPhone", call(&StoatClient::loginByPhone, u"1"_s, u"2"_s), "POST",
             u"/zuvo/auth/phone/login"_s, object { { "token", "t" } }, true,
             { { "token not text", object { { "token", 5 } } } });
        rows("sendSmsCode", call(&StoatClient::sendSmsCode, u"1"_s), "POST",
             u"/zuvo/auth/phone/send-code"_s, object {}, true, {});
        // The nullptr in the rows called "empty" is sent as the JSON value null, which is not the
        // same as a reply without a body. A lifetime given as the text "60" is refused, while a
        // missing or null one falls back to a default, as qrTicketLifetime shows.
        rows("createQrTicket", call(&StoatClient::createQrTicket), "POST",
             u"/zuvo/auth/qr/create"_s, object { { "ticket", "t" } }, true,
             { { "empty", nullptr },
               { "no ticket", object { { "expires_in", 60 } } },
               { "ticket not text", object { { "ticket", 7 } } },
               { "lifetime not a number", object { { "ticket", "t" }, { "expires_in", "60" } } } });
        rows("fetchQrStatus", call(&StoatClient::fetchQrStatus, u"t"_s), "GET",
             u"/zuvo/auth/qr/status"_s, object {}, true,
             { { "empty", nullptr }, { "array", array {} } });
        rows("connectedLoginRequest", call(&StoatClient::connectedLoginRequest, u"r"_s), "GET",
             u"/zuvo/auth/connected/requests/r"_s, object { { "app_name", "x" } }, true,
             { { "empty", nullptr },
               { "no app name", object { { "request_phone", true } } },
               { "app name not text", object { { "app_name", array {} } } } });
        // The last entry is text but not a usable address: the bracket of the host is not closed,
        // so QUrl cannot parse it. The client reports this in the same way as a value of the wrong
        // type.
        rows("decideConnectedLogin", call(&StoatClient::decideConnectedLogin, u"r"_s, true, false),
             "POST", u"/zuvo/auth/connected/requests/r/decision"_s,
             object { { "redirect_uri", "app://back" } }, true,
             { { "empty", nullptr },
               { "no redirect", object {} },
               { "redirect not text", object { { "redirect_uri", 1 } } },
               { "redirect not an address", object { { "redirect_uri", "http://[::1" } } } });
        rows("deleteAccount", call(&StoatClient::deleteAccount), "POST",
             u"/zuvo/auth/account/delete"_s, object {}, true, {});
        // The false marks an operation that is not wrapped: here a 404 is an ordinary HttpError
        // and not a sign that the feature is not open yet.
        rows("editUsername", call(&StoatClient::editUsername, u"1"_s, u"n"_s), "POST",
             u"/zuvo/auth/profile/username"_s, object {}, false, {});
        rows("blockUser", call(&StoatClient::blockUser, u"u1"_s), "PUT",
             u"/zuvo/safety/users/u1/block"_s, object { { "_id", "u1" } }, false,
             { { "empty", nullptr },
               { "array", array {} },
               { "username not text", object { { "username", 3 } } } });
        // A list in place of the object is refused, but a reply without a body is accepted; see
        // myReportsEmptyAnswer.
        rows("fetchMyReports", call(&StoatClient::fetchMyReports, 0), "GET",
             u"/zuvo/safety/reports/mine"_s, object { { "items", array {} } }, false,
             { { "array", array {} } });
        rows("pushNotify", call(&StoatClient::pushNotify, u"m"_s), "POST", u"/zuvo/push/notify"_s,
             object {}, false, {});
        rows("pushHeartbeat", call(&StoatClient::pushHeartbeat, true, true), "POST",
             u"/zuvo/push/heartbeat"_s, object {}, false, {});
        rows("agoraVoiceToken", call(&StoatClient::agoraVoiceToken, u"c"_s), "POST",
             u"/zuvo/voice/token"_s, object { { "token", "x" } }, false,
             { { "empty", nullptr }, { "array", array {} } });
        rows("agoraPeerIdentity", call(&StoatClient::agoraPeerIdentity, u"c"_s, qint64(1)), "POST",
             u"/zuvo/voice/identity"_s, object { { "user_id", "u" } }, false,
             { { "empty", nullptr }, { "user not text", object { { "user_id", 5 } } } });
        // A number is refused even though it looks like a version. A null or missing min_version
        // is no error and means that there is no minimum, as the minVersion test shows.
        rows("fetchMinVersion", call(&StoatClient::fetchMinVersion), "GET",
             u"/zuvo/version/check"_s, object { { "min_version", "1.0.0" } }, true,
             { { "empty", nullptr }, { "version not text", object { { "min_version", 1.1 } } } });
        rows("setupServerFromTemplate",
             call(&StoatClient::setupServerFromTemplate, u"s"_s, QList<SpaceTemplateChannel>(),
                  QList<SpaceTemplateRole>()),
             "POST", u"/zuvo/servers/setup"_s, object { { "server_id", "s1" } }, true,
             { { "empty", nullptr },
               { "no id", object {} },
               { "id not text", object { { "server_id", 1 } } } });
        // An entry that is an object but has a bad identifier fails the whole answer. Entries that
        // are not objects are merely skipped, which contactMatching checks.
        rows("matchContacts", call(&StoatClient::matchContacts, QStringList { u"1"_s }), "POST",
             u"/zuvo/contacts/match"_s, object { { "users", array {} } }, true,
             { { "array", array {} },
               { "users not a list", object { { "users", object {} } } },
               { "bad user", object { { "users", array { object { { "_id", 1 } } } } } } });
        rows("f2fCreateToken", call(&StoatClient::f2fCreateToken, QString()), "POST",
             u"/zuvo/friend/qrcode/create"_s, object { { "qr_content", "q" }, { "token_id", "t" } },
             true,
             { { "empty", nullptr },
               { "no content", object { { "token_id", "t" } } },
               { "id not text", object { { "qr_content", "q" }, { "token_id", 1 } } },
               { "lifetime not a number",
                 object { { "qr_content", "q" }, { "token_id", "t" }, { "expires_in", "30" } } } });
        // The good answer holds a null session, the normal way to say that there is none at the
        // moment. A null in place of the whole answer is an error.
        rows("f2fCurrentSession", call(&StoatClient::f2fCurrentSession), "GET",
             u"/zuvo/friend/qrcode/current"_s, object { { "session", nullptr } }, true,
             { { "empty", nullptr },
               { "session not an object", object { { "session", array {} } } } });
        rows("f2fSessionStatus", call(&StoatClient::f2fSessionStatus, u"s"_s), "GET",
             u"/zuvo/friend/qrcode/session"_s, object { { "status", "accepted" } }, true,
             { { "empty", nullptr }, { "array", array {} } });
        // The status is required while the distance may be missing, but a distance that is present
        // has to be a number: "3" as text is refused.
        rows("f2fReportPosition", call(&StoatClient::f2fReportPosition, u"s"_s, F2fPosition {}),
             "POST", u"/zuvo/friend/position/report"_s, object { { "status", "awaiting_confirm" } },
             true,
             { { "empty", nullptr },
               { "no status", object { { "dist_m", 3 } } },
               { "distance not a number", object { { "status", "failed" }, { "dist_m", "3" } } } });
        // The last operation of this table. submitRealname and submitSafetyReport have no rows
        // here because they turn refusals into a text for the user instead of throwing an
        // HttpError; their own tests follow further down.
        rows("f2fConfirm", call(&StoatClient::f2fConfirm, true, u"s"_s), "POST",
             u"/zuvo/friend/confirm"_s, object { { "status", "accepted" } }, true,
             { { "empty", nullptr } });
    }

    void answers()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(StandinReply, reply);
        QFETCH(Outcome, outcome);
        // Replaces what StandinZuvo would answer on this route, so the outcome depends on the
        // prepared reply alone.
        m_server->respond(method, path, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        QCOMPARE(outcomeOf(operation(*stoat)), outcome);
    }

    // The session is returned and its token is also stored in the client, so a caller need not
    // call setToken after signing in. No route is replaced here: StandinZuvo accepts this code and
    // answers with the demo account.
    void loginByPhoneSetsTheToken()
    {
        auto stoat = client();
        const Session session = awaitTask(stoat->loginByPhone(u"13800000000"_s, u"123456"_s));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(session.userId(), demoAccount().userId);
        QCOMPARE(stoat->token(), demoAccount().token);
    }

    // Four successful replies that contain no usable token: the key is missing, its text is empty,
    // the object sits inside a list, or there is no body at all. The client has to treat them
    // alike.
    void loginByPhoneWithoutToken_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("no token") << StandinReply::json({ { "_id", "s" }, { "user_id", "u" } });
        QTest::newRow("empty token") << StandinReply::json({ { "token", "" } });
        QTest::newRow("not an object")
            << StandinReply::json(boost::json::array { { { "token", "t" } } });
        QTest::newRow("empty") << StandinReply::empty(200);
    }

    void loginByPhoneWithoutToken()
    {
        QFETCH(StandinReply, reply);
        m_server->respond("POST", u"/zuvo/auth/phone/login"_s, reply);
        auto stoat = client();
        stoat->setToken(u"before"_s);
        // The status of the reply was a success, so the client raises this error itself, with the
        // kind "other" and its own message. The token set before has to survive, which shows that
        // the client neither clears nor overwrites it until it has a new one.
        const auto error = failureOf<HttpError>(stoat->loginByPhone(u"1"_s, u"2"_s));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::other);
        QCOMPARE(error->message(), u"登录响应缺少 token"_s);
        QCOMPARE(stoat->token(), u"before"_s);
    }

    // A 401 normally means that the session has ended, but during sign-in it means a wrong code.
    // The callback for lost sessions therefore must not run and the existing token has to stay;
    // otherwise a mistyped code would sign the user out.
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

    // The client connects through a gate in front of the server. The gate stalls the first
    // connection until the 300 ms connect limit runs out, and the second one gets through. Two
    // connections but a single login request at the server show that the first attempt ended
    // before the code was submitted, so the retry does not send it twice.
    void loginByPhoneRetriedOnceAfterConnectionTimeout()
    {
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        gate.setModes({ StandinGate::Mode::stall });
        StoatClient::Timings timings = shortTimings();
        timings.signIn.connect = 300ms;
        auto stoat = client(timings, gate.host());
        const Session session = awaitTask(stoat->loginByPhone(u"13800000000"_s, u"123456"_s));
        QCOMPARE(session.token(), demoAccount().token);
        QCOMPARE(gate.connectionsOpened(), 2);
        QCOMPARE(m_server->requestsTo("POST", u"/zuvo/auth/phone/login"_s).size(), 1);
    }

    // Without a usable number the lifetime is 300. A fraction is cut off and not rounded: 120.9
    // gives 120, not 121.
    void qrTicketLifetime_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("lifetime");
        QTest::newRow("missing") << QByteArray(R"({"ticket":"t"})") << 300;
        QTest::newRow("null") << QByteArray(R"({"ticket":"t","expires_in":null})") << 300;
        QTest::newRow("whole") << QByteArray(R"({"ticket":"t","expires_in":60})") << 60;
        QTest::newRow("fraction truncated")
            << QByteArray(R"({"ticket":"t","expires_in":120.9})") << 120;
    }

    void qrTicketLifetime()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, lifetime);
        m_server->respond("POST", u"/zuvo/auth/qr/create"_s,
                          StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        const QrTicket ticket = awaitTask(stoat->createQrTicket());
        QCOMPARE(ticket.ticket, u"t"_s);
        QCOMPARE(ticket.expiresIn, lifetime);
    }

    // Works on the state of StandinZuvo instead of prepared replies: create a ticket, read it as
    // pending, confirm it from the other side, then read it again. The first status is compared as
    // a whole, so it must contain nothing besides "pending", while the confirmed one also carries
    // the session.
    void qrSignInFlow()
    {
        auto stoat = client();
        const QrTicket ticket = awaitTask(stoat->createQrTicket());
        QCOMPARE(ticket.ticket, m_zuvo->qrTickets().constLast());
        QCOMPARE(ticket.expiresIn, 300);
        QCOMPARE(serialised(awaitTask(stoat->fetchQrStatus(ticket.ticket))),
                 normalised(R"({"status":"pending"})"));

        m_zuvo->setQrStatus(ticket.ticket, u"confirmed"_s);
        const boost::json::object status = awaitTask(stoat->fetchQrStatus(ticket.ticket));
        QCOMPARE(serialised(status.at("session")), serialised(m_zuvo->signInSession()));
        // The page signs in with the session itself; the status read leaves
        // the client signed out.
        QCOMPARE(stoat->token(), std::nullopt);
    }

    // Only a real JSON true asks for the phone number. The text "true" counts as false and is not
    // a type error, so an unclear answer leads to less being shared, not more.
    void connectedLoginRequestReading_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("requestPhone");
        QTest::newRow("asks for the phone")
            << QByteArray(R"({"app_name":"游戏","request_phone":true})") << true;
        QTest::newRow("text true")
            << QByteArray(R"({"app_name":"游戏","request_phone":"true"})") << false;
        QTest::newRow("missing") << QByteArray(R"({"app_name":"游戏"})") << false;
    }

    void connectedLoginRequestReading()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, requestPhone);
        // The ":id" part is a placeholder in the route, so this reply also serves the identifier
        // "abc" used below.
        m_server->respond("GET", u"/zuvo/auth/connected/requests/:id"_s,
                          StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const ConnectedLoginRequest request = awaitTask(stoat->connectedLoginRequest(u"abc"_s));
        QCOMPARE(request.appName, u"游戏"_s);
        QCOMPARE(request.requestPhone, requestPhone);
    }

    // sharePhone is what the caller passes and sharedPhone what StandinZuvo records in the end.
    // They differ in the last row: after a refusal no phone number counts as shared, even when the
    // caller passed true.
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
        // An address to return to comes back for a refusal as well, so this check holds for all
        // three rows.
        QCOMPARE(back.scheme(), u"zuvodemo"_s);
        const StandinZuvo::Decision decision = m_zuvo->decisions().value(u"req/1"_s);
        QCOMPARE(decision.approved, approved);
        QCOMPARE(decision.sharePhone, sharedPhone);
    }

    // Without a token the body still contains the session_token key, with the value null. Leaving
    // the key out or sending an empty text would fail the comparison.
    void editUsernameWhileSignedOut()
    {
        m_server->respond("POST", u"/zuvo/auth/profile/username"_s,
                          StandinReply::json(boost::json::object {}));
        auto stoat = client();
        awaitTask(stoat->editUsername(u"138"_s, u"n"_s));
        const StandinRequest sent = m_server->requests().constLast();
        QVERIFY(!sent.headers.contains("x-session-token"));
        QCOMPARE(bodyText(sent),
                 normalised(R"({"phone":"138","session_token":null,"username":"n"})"));
    }

    // Lists the texts in order of preference. A detail from the server wins, even with a 401; a
    // 401 without one gets its own text about the expired sign-in; the rest share a general text.
    // A detail that is not text is ignored and does not become a type error.
    void realnameTexts_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("text"); // empty: accepted
        QTest::newRow("accepted") << StandinReply::json({ { "verified", true } }) << QString();
        QTest::newRow("accepted without body") << StandinReply::empty(204) << QString();
        QTest::newRow("refused with detail")
            << StandinReply::json({ { "detail", "身份证号与姓名不匹配" } }, 422)
            << u"身份证号与姓名不匹配"_s;
        QTest::newRow("401 with detail")
            << StandinReply::json({ { "detail", "请先登录" } }, 401) << u"请先登录"_s;
        QTest::newRow("401") << StandinReply::error(401, "Unauthorized")
                             << u"登录状态已失效，请重新登录"_s;
        QTest::newRow("detail not text")
            << StandinReply::json({ { "detail", boost::json::array { "x" } } }, 400)
            << u"提交失败：请稍后重试"_s;
        QTest::newRow("server error")
            << StandinReply::error(500, "Internal") << u"提交失败：请稍后重试"_s;
    }

    void realnameTexts()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, text);
        m_server->respond("POST", u"/zuvo/kyc/verify"_s, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const std::optional<QString> result
            = awaitTask(stoat->submitRealname(u"张三"_s, u"1"_s, false));
        // An accepted request returns no text at all. value_or maps that to an empty text for the
        // comparison, so the next line has to check has_value separately; otherwise a returned
        // empty text would pass as acceptance.
        QCOMPARE(result.value_or(QString()), text);
        QCOMPARE(result.has_value(), !text.isEmpty());
    }

    void realnameWithoutAnswer()
    {
        // The client's own message of the failure follows the prefix.
        m_server->respond("POST", u"/zuvo/kyc/verify"_s,
                          StandinReply::json(boost::json::object {}).after(400));
        // The receive limit of 100 ms has to stay well below the 400 ms delay of the reply, so
        // that the client gives up first.
        StoatClient::Timings timings = shortTimings();
        timings.main.receive = 100ms;
        auto stoat = client(timings);
        const std::optional<QString> text
            = awaitTask(stoat->submitRealname(u"张三"_s, u"1"_s, true));
        QVERIFY(text);
        QVERIFY(text->startsWith(u"提交失败："_s));
        QVERIFY(text->size() > u"提交失败："_s.size());
        // Excludes the general text used for a 500, which starts with the same prefix and would
        // satisfy the two checks above.
        QVERIFY(*text != u"提交失败：请稍后重试"_s);
    }

    void realnameNotOpen_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("501") << 501;
    }

    // These two statuses throw even though the reply has a detail text. Safety reports behave
    // differently: there the detail of a 404 is returned to the caller.
    void realnameNotOpen()
    {
        QFETCH(int, status);
        m_server->respond("POST", u"/zuvo/kyc/verify"_s,
                          StandinReply::json({ { "detail", "x" } }, status));
        auto stoat = client();
        QVERIFY(failureOf<ApiNotOpenException>(stoat->submitRealname(u"张三"_s, u"1"_s, false)));
    }

    // Here 404 and 501 get no special treatment: like a 500 they give the general text, and a
    // detail sent with a 404 is shown. The general text differs from the one of submitRealname, so
    // the two cannot share a constant.
    void safetyReportTexts_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("text"); // empty: accepted
        const QString failed = u"提交失败，请稍后重试"_s;
        QTest::newRow("accepted") << StandinReply::json({ { "id", "r1" } }) << QString();
        QTest::newRow("refused with detail")
            << StandinReply::json({ { "detail", "请勿重复举报" } }, 429) << u"请勿重复举报"_s;
        QTest::newRow("404 with detail")
            << StandinReply::json({ { "detail", "举报对象不存在" } }, 404) << u"举报对象不存在"_s;
        QTest::newRow("404") << StandinReply::error(404, "NotFound") << failed;
        QTest::newRow("501") << StandinReply::error(501, "NotImplemented") << failed;
        QTest::newRow("500") << StandinReply::error(500, "Internal") << failed;
    }

    void safetyReportTexts()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, text);
        m_server->respond("POST", u"/zuvo/safety/report"_s, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const std::optional<QString> result
            = awaitTask(stoat->submitSafetyReport({ u"user"_s, u"u1"_s, u"spam"_s, QString() }));
        QCOMPARE(result.value_or(QString()), text);
        QCOMPARE(result.has_value(), !text.isEmpty());
    }

    // Without an answer there is nothing the server refused: the failure
    // goes to the caller, which tells the user to check the network.
    void safetyReportWithoutAnswerThrows()
    {
        m_server->respond("POST", u"/zuvo/safety/report"_s, StandinReply::dropped());
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const auto error = failureOf<HttpError>(
            stoat->submitSafetyReport({ u"user"_s, u"u1"_s, u"spam"_s, QString() }));
        QVERIFY(error);
        // An error without a response is how a caller can tell a broken connection from a refusal
        // by the server.
        QVERIFY(!error->response());
    }

    void myReportsPageThroughTheStandin()
    {
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        // 21 reports are one more than a page of 20. The first page is then full and announces
        // more, and the second, from offset 20, holds the single remaining report and ends the
        // list.
        for (int i = 0; i < 21; ++i)
            QCOMPARE(awaitTask(stoat->submitSafetyReport(
                         { u"user"_s, QString::number(i), u"spam"_s, QString() })),
                     std::nullopt);
        boost::json::object page = awaitTask(stoat->fetchMyReports(0));
        QCOMPARE(page.at("items").as_array().size(), size_t(20));
        QCOMPARE(page.at("has_more"), boost::json::value(true));
        page = awaitTask(stoat->fetchMyReports(20));
        QCOMPARE(page.at("items").as_array().size(), size_t(1));
        QCOMPARE(page.at("has_more"), boost::json::value(false));
    }

    void myReportsEmptyAnswer()
    {
        m_server->respond("GET", u"/zuvo/safety/reports/mine"_s, StandinReply::empty(200));
        auto stoat = client();
        // A reply without a body is read as an empty object, so callers have to expect that
        // "items" may be missing.
        QVERIFY(awaitTask(stoat->fetchMyReports(0)).empty());
    }

    // The identifier comes back with its slash intact, so the escaping in the path is undone
    // correctly at the other end. The returned user already carries the new relationship, and no
    // second read is needed to see it.
    void blockedUserIsRead()
    {
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const StoatUser user = awaitTask(stoat->blockUser(u"a/b"_s));
        QCOMPARE(user.id(), u"a/b"_s);
        QCOMPARE(user.relationship(), u"Blocked"_s);
    }

    void voiceMaterial()
    {
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const boost::json::object material = awaitTask(stoat->agoraVoiceToken(u"ch1"_s));
        QCOMPARE(material.at("channel").as_string(), "ch1");
        QCOMPARE(material.at("app_id").as_string(), StandinZuvo::agoraAppId().toStdString());

        // Only number 77 gets an identity. Asking for 78 gives no value instead of an exception,
        // so an unknown participant is an ordinary result that callers have to handle.
        m_zuvo->setPeerIdentity(77, u"user-77"_s);
        QCOMPARE(awaitTask(stoat->agoraPeerIdentity(u"ch1"_s, 77)), u"user-77"_s);
        QCOMPARE(awaitTask(stoat->agoraPeerIdentity(u"ch1"_s, 78)), std::nullopt);
    }

    void minVersion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("version"); // empty: none
        QTest::newRow("given") << QByteArray(R"({"min_version":"1.2.0"})") << u"1.2.0"_s;
        QTest::newRow("null") << QByteArray(R"({"min_version":null})") << QString();
        QTest::newRow("missing") << QByteArray(R"({"latest":"2.0.0"})") << QString();
    }

    void minVersion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, version);
        m_server->respond("GET", u"/zuvo/version/check"_s,
                          StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        const std::optional<QString> result = awaitTask(stoat->fetchMinVersion());
        QCOMPARE(result.value_or(QString()), version);
        QCOMPARE(result.has_value(), !version.isEmpty());
    }

    void spaceSetUp()
    {
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        // The braces work here because the member is called directly and its signature gives the
        // list types; through call they would have to be named. The result is the identifier of
        // the new server as plain text.
        QCOMPARE(
            awaitTask(stoat->setupServerFromTemplate(u"游戏空间"_s, { { u"大厅"_s, false } }, {})),
            u"server-setup-1"_s);
    }

    // The number 5 and the text "x" between the two users are dropped without an error, and the
    // order a, b is kept. A null list, a missing list and a reply without a body all mean that
    // nobody matched.
    void contactMatching_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QStringList>("ids");
        const boost::json::object a { { "_id", "a" }, { "username", "u13800000000" } };
        const boost::json::object b { { "_id", "b" }, { "username", "u13900000000" } };
        QTest::newRow("users in order, others skipped")
            << StandinReply::json({ { "users", boost::json::array { a, 5, "x", b } } })
            << QStringList { u"a"_s, u"b"_s };
        QTest::newRow("no users") << StandinReply::json({ { "users", nullptr } }) << QStringList();
        QTest::newRow("missing") << StandinReply::json(boost::json::object {}) << QStringList();
        QTest::newRow("empty answer") << StandinReply::empty(200) << QStringList();
    }

    void contactMatching()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QStringList, ids);
        m_server->respond("POST", u"/zuvo/contacts/match"_s, reply);
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        QStringList got;
        for (const StoatUser &user : awaitTask(stoat->matchContacts({ u"13800000000"_s })))
            got.append(user.id());
        QCOMPARE(got, ids);
    }

    // The lifetime defaults to 30 and the refresh interval to 20, for missing and for null values
    // alike. Fractions are cut off: 59.9 gives 59 and 15.2 gives 15.
    void f2fToken_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<int>("refreshInterval");
        QTest::newRow("defaults") << QByteArray(R"({"qr_content":"q","token_id":"t"})") << 30 << 20;
        QTest::newRow("nulls") << QByteArray(
            R"({"qr_content":"q","token_id":"t","expires_in":null,"refresh_interval":null})")
                               << 30 << 20;
        QTest::newRow("fractions truncated") << QByteArray(
            R"({"qr_content":"q","token_id":"t","expires_in":59.9,"refresh_interval":15.2})")
                                             << 59 << 15;
    }

    void f2fToken()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, expiresIn);
        QFETCH(int, refreshInterval);
        m_server->respond("POST", u"/zuvo/friend/qrcode/create"_s,
                          StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const F2fQrToken token = awaitTask(stoat->f2fCreateToken(QString()));
        QCOMPARE(token.qrContent, u"q"_s);
        QCOMPARE(token.tokenId, u"t"_s);
        QCOMPARE(token.expiresIn, expiresIn);
        QCOMPARE(token.refreshInterval, refreshInterval);
    }

    // The distance is cut to a whole number, so 12.9 becomes 12. A null and a missing value both
    // mean "none", which the columns write as -1; a row therefore cannot use -1 as a real distance
    // or code.
    void f2fReportResult_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("distM"); // -1: none
        QTest::addColumn<qint64>("failCode"); // -1: none
        QTest::newRow("passed") << QByteArray(
            R"({"status":"awaiting_confirm","dist_m":12.9,"fail_code":null})")
                                << u"awaiting_confirm"_s << qint64(12) << qint64(-1);
        QTest::newRow("too far") << QByteArray(
            R"({"status":"failed","dist_m":250,"fail_code":40004})")
                                 << u"failed"_s << qint64(250) << qint64(40004);
        QTest::newRow("waiting") << QByteArray(R"({"status":"wait_shower_loc"})")
                                 << u"wait_shower_loc"_s << qint64(-1) << qint64(-1);
    }

    void f2fReportResult()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, status);
        QFETCH(qint64, distM);
        QFETCH(qint64, failCode);
        m_server->respond("POST", u"/zuvo/friend/position/report"_s,
                          StandinReply::raw(answer, "application/json"));
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const F2fReportResult result
            = awaitTask(stoat->f2fReportPosition(u"s"_s, F2fPosition { 5, 1, 31.2, 121.5 }));
        QCOMPARE(result.status, status);
        QCOMPARE(result.distM.value_or(-1), distM);
        QCOMPARE(result.failCode.value_or(-1), failCode);
    }

    // The steps build on each other and on the session seeded in init: reporting a position moves
    // it to "awaiting_confirm", the status read sees the same state, and confirming ends in
    // "accepted". Changing the order would change the expected states.
    void f2fSessionFlow()
    {
        auto stoat = client();
        stoat->setToken(u"tok"_s);
        const std::optional<boost::json::object> session = awaitTask(stoat->f2fCurrentSession());
        QVERIFY(session);
        // The returned object is the session itself, already taken out of the "session" key of the
        // answer.
        QCOMPARE(session->at("session_id").as_string(), "sess/1");
        QCOMPARE(awaitTask(stoat->f2fReportPosition(u"sess/1"_s, F2fPosition { 8, 1, 31.2, 121.5 }))
                     .status,
                 u"awaiting_confirm"_s);
        QCOMPARE(awaitTask(stoat->f2fSessionStatus(u"sess/1"_s)).at("status").as_string(),
                 "awaiting_confirm");
        QCOMPARE(awaitTask(stoat->f2fConfirm(true, u"sess/1"_s)).at("status").as_string(),
                 "accepted");

        // Replacing the route comes last, because the steps above need the answer of StandinZuvo.
        // An answer without the "session" key is read like one with a null: there is no session.
        m_server->respond("GET", u"/zuvo/friend/qrcode/current"_s,
                          StandinReply::json(boost::json::object {}));
        QCOMPARE(awaitTask(stoat->f2fCurrentSession()), std::nullopt);
    }

    // The wallet and the tips send their own extension requests on the main
    // connection with the token in "X-Session-Token" (the empty text while
    // signed out): the pinned certificate applies, and only a refused token
    // ends the session.
    void ownRequestsOnTheMainConnection()
    {
        m_server->respond("GET", u"/zuvo/wallet/balance"_s,
                          StandinReply::error(401, "Unauthorized"));
        auto stoat = client();
        int called = 0;
        stoat->setOnUnauthorized([&called] { ++called; });
        const QString url = stoat->config().zuvoBase() + u"/wallet/balance"_s;
        const auto send = [&stoat, &url] {
            HttpOptions options;
            // The token is read anew on each call through the captured reference, so the second
            // send carries the token set in between without a new lambda.
            options.withHeader("X-Session-Token", stoat->token().value_or(QString()).toUtf8());
            return failureOf<HttpError>(stoat->http().get(url, options));
        };

        QCOMPARE(send()->statusCode(), 401);
        QCOMPARE(m_server->requests().constLast().header("x-session-token"), QByteArray());
        // The same 401 has to leave the callback silent while signed out, since there is no
        // session to lose. After setToken it has to raise the count from 0 to 1, so the callback
        // runs once for the refused token.
        QCOMPARE(called, 0);

        stoat->setToken(u"tok"_s);
        QCOMPARE(send()->statusCode(), 401);
        QCOMPARE(m_server->requests().constLast().header("x-session-token"), QByteArray("tok"));
        QCOMPARE(called, 1);
    }

private:
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinZuvo> m_zuvo;
};

// The client needs an event loop but no windows, so this main creates a QCoreApplication and the
// test runs without a display. The include below it brings in the moc output, needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestZuvoApi)
#include "tst_zuvo_api.moc"
