#include "await_task.h"
#include "core/api/operation_errors.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "core/models/stoat_member.h"
#include "core/permissions/permission_bit.h"
#include "permission_test_utils.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "stoat_client_fixture.h"

#include <QTest>
#include <QTimeZone>
#include <boost/json.hpp>
#include <functional>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::bitsOf;
using zuvo::testing::discardResult;
using zuvo::testing::failureOf;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
using zuvo::testing::StandinSpaces;

namespace bj = boost::json;

// An operation under test, its result dropped.
using Operation = std::function<QCoro::Task<void>(StoatClient *)>;
// Lets an Operation travel as a test data column, which is stored in a QVariant. The macro has to
// stand outside namespaces, so it comes before the anonymous one.
Q_DECLARE_METATYPE(Operation)

namespace {

// Gives operations with different result types one common type, so that they fit in one column. T
// must be written out at the call, since it cannot be deduced from a lambda. The callable is
// captured by copy because it runs after the data function has returned.
template<typename T> Operation op(std::function<QCoro::Task<T>(StoatClient *)> call)
{
    return [call](StoatClient *client) {
        return discardResult(call(client));
    };
}

// The JSON text of a body as it would be serialised: key order and the kinds
// of numbers (integer or fraction) show in it.
QString canonical(const QString &jsonText)
{
    // Parsing and serialising again removes differences in spacing and escapes. An empty text is
    // not valid JSON and makes the parser throw, so requests() deals with an empty body before it
    // comes here.
    return QString::fromStdString(bj::serialize(bj::parse(jsonText.toStdString())));
}

// For values that are already parsed. Both overloads end in the same serialiser, so their results
// can be compared directly.
QString canonical(const bj::value &value)
{
    return QString::fromStdString(bj::serialize(value));
}

// An empty text means an answer with no body at all, which several operations treat differently
// from "{}" or "[]".
StandinReply answerFrom(const QString &jsonText)
{
    if (jsonText.isEmpty())
        return StandinReply::empty();
    return StandinReply::json(bj::parse(jsonText.toStdString()));
}

} // namespace

// For a slot with a _data partner, Qt Test builds the rows first and then runs init(), the slot
// and cleanup() once per row. What one row registers or records is therefore gone before the next.
class TestStoatClientSpaces : public QObject
{
    Q_OBJECT

private:
    // Makes a signed-in client for the running server, so init() must have succeeded. requests()
    // expects exactly this token in the header. The test owns the client and keeps it until the
    // operation has finished.
    std::unique_ptr<StoatClient> client()
    {
        auto stoat = zuvo::testing::makeStandinClient(m_server->host());
        stoat->setToken(QStringLiteral("tok-1"));
        return stoat;
    }

    // Every method answers with `reply` wherever the path goes.
    void answerEverything(const StandinReply &reply)
    {
        // A request with a wrong method or path still gets its answer. The mistake then shows up
        // in the comparison of the recorded request, where the difference is printed, and not as a
        // failed call.
        for (const char *method : { "GET", "POST", "PUT", "PATCH", "DELETE" })
            m_server->respond(method, QStringLiteral("/*"), reply);
    }

    // Waits for the task and returns its result. The task is moved because a QCoro task cannot be
    // copied.
    template<typename T> T run(QCoro::Task<T> task) { return awaitTask(std::move(task)); }

private slots:
    void init()
    {
        // A new server has no recorded requests and no answers, which the checks for exactly one
        // request or for none rely on.
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
    }

    void cleanup() { m_server.reset(); }

    // Each operation's request: method, path, query, body (exact keys and
    // kinds), with the session token.
    void requests_data()
    {
        // The operation is a callable and not a finished task, because the client it needs exists
        // only when the row runs.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // Compared in its encoded form, so the rows spell out the percent escapes.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body"); // empty: no body at all
        // Empty means no body. It has to be an answer the operation can read: a failure while
        // reading would be raised before the request is compared.
        QTest::addColumn<QString>("answer");

        // 12:30 at eight hours (28800 seconds) ahead of UTC, so the timeout row below must send
        // 04:30 UTC.
        const QDateTime noonInBeijing(QDate(2024, 5, 1), QTime(12, 30), QTimeZone(8 * 3600));

        // The answer needs a server with an id, since createServer() fails without one, as
        // createServer_data() shows.
        QTest::newRow("createServer") << op<CreatedSpace>([](StoatClient *c) {
            return c->createServer(QStringLiteral("新空间"));
        }) << QByteArray("POST") << "/api/servers/create"
                                      << ""
                                      << R"({"name":"新空间"})"
                                      << R"({"server":{"_id":"S9"},"channels":[]})";
        // The three rows for name, icon and banner share one path. Each body holds a single key,
        // so an edit of one property does not mention the others.
        QTest::newRow("editServer") << op<void>([](StoatClient *c) {
            return c->editServer(QStringLiteral("S1"), QStringLiteral("改名"));
        }) << QByteArray("PATCH") << "/api/servers/S1"
                                    << ""
                                    << R"({"name":"改名"})"
                                    << "{}";
        QTest::newRow("editServerIcon") << op<void>([](StoatClient *c) {
            return c->editServerIcon(QStringLiteral("S1"), QStringLiteral("F1"));
        }) << QByteArray("PATCH") << "/api/servers/S1"
                                        << ""
                                        << R"({"icon":"F1"})"
                                        << "{}";
        QTest::newRow("editServerBanner") << op<void>([](StoatClient *c) {
            return c->editServerBanner(QStringLiteral("S1"), QStringLiteral("F2"));
        }) << QByteArray("PATCH") << "/api/servers/S1"
                                          << ""
                                          << R"({"banner":"F2"})"
                                          << "{}";
        // The whole list is sent in the order given, with C2 before C1. A category without
        // channels keeps its entry with an empty list instead of being dropped.
        QTest::newRow("editServerCategories")
            << op<void>([](StoatClient *c) {
                   return c->editServerCategories(
                       QStringLiteral("S1"),
                       { StoatCategory({ QStringLiteral("K1"),
                                         QStringLiteral("分组"),
                                         { QStringLiteral("C2"), QStringLiteral("C1") } }),
                         StoatCategory({ QStringLiteral("K2"), QStringLiteral("空"), {} }) });
               })
            << QByteArray("PATCH") << "/api/servers/S1"
            << ""
            << R"({"categories":[{"id":"K1","title":"分组","channels":["C2","C1"]},{"id":"K2","title":"空","channels":[]}]})"
            << "{}";
        // Leaving and deleting are one request, and the client does not say which is meant.
        // Neither the request nor the answer has a body.
        QTest::newRow("leaveOrDeleteServer")
            << op<void>([](StoatClient *c) { return c->leaveOrDeleteServer(QStringLiteral("S1")); })
            << QByteArray("DELETE") << "/api/servers/S1"
            << ""
            << ""
            << "";
        // Hyphen and underscore belong to the characters of a code and go into the path unchanged.
        // The request has no body, unlike createInvite(), which sends an empty object.
        QTest::newRow("joinServer")
            << op<void>([](StoatClient *c) { return c->joinServer(QStringLiteral("AbC-12_x")); })
            << QByteArray("POST") << "/api/invites/AbC-12_x"
            << ""
            << ""
            << "{}";
        // The flag selects the type: false gives Text and true, in the next row, gives Voice.
        QTest::newRow("createChannel text") << op<QString>([](StoatClient *c) {
            return c->createChannel(QStringLiteral("S1"), QStringLiteral("闲聊"), false);
        }) << QByteArray("POST") << "/api/servers/S1/channels"
                                            << ""
                                            << R"({"type":"Text","name":"闲聊"})"
                                            << R"({"_id":"C9"})";
        QTest::newRow("createChannel voice") << op<QString>([](StoatClient *c) {
            return c->createChannel(QStringLiteral("S1"), QStringLiteral("语音"), true);
        }) << QByteArray("POST") << "/api/servers/S1/channels"
                                             << ""
                                             << R"({"type":"Voice","name":"语音"})"
                                             << R"({"_id":"C9"})";
        QTest::newRow("editChannel") << op<void>([](StoatClient *c) {
            return c->editChannel(QStringLiteral("C1"), QStringLiteral("公告"));
        }) << QByteArray("PATCH") << "/api/channels/C1"
                                     << ""
                                     << R"({"name":"公告"})"
                                     << "{}";
        // An empty description is sent as an empty string and not left out, because a missing key
        // would say nothing about the description.
        QTest::newRow("editChannelDescription empty") << op<void>([](StoatClient *c) {
            return c->editChannelDescription(QStringLiteral("C1"), QString());
        }) << QByteArray("PATCH") << "/api/channels/C1"
                                                      << ""
                                                      << R"({"description":""})"
                                                      << "{}";
        QTest::newRow("deleteChannel")
            << op<void>([](StoatClient *c) { return c->deleteChannel(QStringLiteral("C1")); })
            << QByteArray("DELETE") << "/api/channels/C1"
            << ""
            << ""
            << "";
        QTest::newRow("editChannelPermissionOverrides")
            << op<void>([](StoatClient *c) {
                   // The ordered map keeps the order of insertion, so the body lists R1, R2, R0.
                   // Bit 20 alone is 1048576. An override that neither allows nor denies anything
                   // becomes null, just like a missing one, and this holds for the default as well
                   // as for roles.
                   OrderedMap<std::optional<StoatPermissionOverride>> roles;
                   roles.insert(QStringLiteral("R1"), StoatPermissionOverride(bitsOf({ 20 }), 0));
                   roles.insert(QStringLiteral("R2"), std::nullopt);
                   roles.insert(QStringLiteral("R0"), StoatPermissionOverride(0, 0));
                   return c->editChannelPermissionOverrides(QStringLiteral("C1"),
                                                            StoatPermissionOverride(0, 0), roles);
               })
            << QByteArray("PATCH") << "/api/channels/C1"
            << ""
            << R"({"default_permissions":null,"role_permissions":{"R1":{"a":1048576,"d":0},"R2":null,"R0":null}})"
            << "{}";
        // Wider values are cut to bits 0–52, never limited to the 64-bit
        // range, which would turn every permission on.
        QTest::newRow("editChannelPermissionOverrides masked")
            << op<void>([](StoatClient *c) {
                   // Bits 1, 64 and 80 leave only bit 1, which is 2, and bit 22 is 4194304. For R2
                   // both values lie wholly above bit 52 and are cut to zero, and the entry then
                   // becomes null. The cut must therefore come before the check for an empty
                   // override.
                   OrderedMap<std::optional<StoatPermissionOverride>> roles;
                   roles.insert(QStringLiteral("R1"),
                                StoatPermissionOverride(bitsOf({ 1, 64, 80 }), bitsOf({ 22 })));
                   roles.insert(QStringLiteral("R2"),
                                StoatPermissionOverride(bitsOf({ 63 }), bitsOf({ 53 })));
                   return c->editChannelPermissionOverrides(QStringLiteral("C1"), std::nullopt,
                                                            roles);
               })
            << QByteArray("PATCH") << "/api/channels/C1"
            << ""
            << R"({"default_permissions":null,"role_permissions":{"R1":{"a":2,"d":4194304},"R2":null}})"
            << "{}";
        // Minus one has every bit set, so cutting it to bits 0–52 gives 2^53 − 1, or
        // 9007199254740991. Of bits 0 and 53 only the first is left, which is 1. An empty role map
        // is still sent, as an empty object.
        QTest::newRow("editChannelPermissionOverrides negative deny")
            << op<void>([](StoatClient *c) {
                   return c->editChannelPermissionOverrides(
                       QStringLiteral("C1"), StoatPermissionOverride(bitsOf({ 0, 53 }), -1), {});
               })
            << QByteArray("PATCH") << "/api/channels/C1"
            << ""
            << R"({"default_permissions":{"a":1,"d":9007199254740991},"role_permissions":{}})"
            << "{}";
        // A role's permissions travel as decimal text, while the channel overrides above use
        // numbers. A new role starts with "0", and without a rank the key is left out, not sent as
        // null.
        QTest::newRow("createRole without rank") << op<StoatRole>([](StoatClient *c) {
            return c->createRole(QStringLiteral("S1"), QStringLiteral("管理"));
        }) << QByteArray("POST") << "/api/servers/S1/roles"
                                                 << ""
                                                 << R"({"name":"管理","permissions":"0"})"
                                                 << R"({"id":"R9","role":{"name":"管理"}})";
        // The rank is a JSON number, and canonical() would show the difference if it were sent as
        // text.
        QTest::newRow("createRole with rank") << op<StoatRole>([](StoatClient *c) {
            return c->createRole(QStringLiteral("S1"), QStringLiteral("管理"), 2);
        }) << QByteArray("POST") << "/api/servers/S1/roles"
                                              << ""
                                              << R"({"name":"管理","permissions":"0","rank":2})"
                                              << R"({"id":"R9","role":{"name":"管理"}})";
        // Fields that are not set do not appear in the body. Bits 0 and 20 give 1 + 1048576 =
        // 1048577, sent as text.
        QTest::newRow("editRole permissions only") << op<StoatRole>([](StoatClient *c) {
            return c->editRole(QStringLiteral("S1"), QStringLiteral("R1"),
                               RoleChanges { .permissions = bitsOf({ 0, 20 }) });
        }) << QByteArray("PATCH") << "/api/servers/S1/roles/R1"
                                                   << ""
                                                   << R"({"permissions":"1048577"})"
                                                   << R"({"name":"管理"})";
        // The values are given by position, so this row also depends on the field order name,
        // colour, rank, permissions. All permission bits set are cut to 2^53 − 1, the same limit
        // as for channel overrides.
        QTest::newRow("editRole everything")
            << op<StoatRole>([](StoatClient *c) {
                   return c->editRole(QStringLiteral("S1"), QStringLiteral("R1"),
                                      RoleChanges { QStringLiteral("版主"),
                                                    QStringLiteral("#FF8800"), 4,
                                                    PermissionBits(-1) });
               })
            << QByteArray("PATCH") << "/api/servers/S1/roles/R1"
            << ""
            << R"({"name":"版主","colour":"#FF8800","rank":4,"permissions":"9007199254740991"})"
            << R"({"name":"版主"})";
        QTest::newRow("deleteRole") << op<void>([](StoatClient *c) {
            return c->deleteRole(QStringLiteral("S1"), QStringLiteral("R1"));
        }) << QByteArray("DELETE") << "/api/servers/S1/roles/R1"
                                    << ""
                                    << ""
                                    << "";
        // An empty object is enough as the answer, because missing lists read as empty ones.
        QTest::newRow("fetchServerMembersRaw") << op<ServerMembersRaw>([](StoatClient *c) {
            return c->fetchServerMembersRaw(QStringLiteral("S1"));
        }) << QByteArray("GET") << "/api/servers/S1/members"
                                               << ""
                                               << ""
                                               << "{}";
        // Removing a member and banning one, in the next row, use different collections: members
        // with DELETE and bans with PUT.
        QTest::newRow("kickMember") << op<void>([](StoatClient *c) {
            return c->kickMember(QStringLiteral("S1"), QStringLiteral("U1"));
        }) << QByteArray("DELETE") << "/api/servers/S1/members/U1"
                                    << ""
                                    << ""
                                    << "";
        // The call takes no reason, and the body is an empty object. Unlike with the DELETE
        // requests, a body is expected here.
        QTest::newRow("banMember") << op<void>([](StoatClient *c) {
            return c->banMember(QStringLiteral("S1"), QStringLiteral("U1"));
        }) << QByteArray("PUT") << "/api/servers/S1/bans/U1"
                                   << ""
                                   << "{}"
                                   << "{}";
        QTest::newRow("unbanMember") << op<void>([](StoatClient *c) {
            return c->unbanMember(QStringLiteral("S1"), QStringLiteral("U1"));
        }) << QByteArray("DELETE") << "/api/servers/S1/bans/U1"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("fetchBans") << op<QList<BanRecord>>([](StoatClient *c) {
            return c->fetchBans(QStringLiteral("S1"));
        }) << QByteArray("GET") << "/api/servers/S1/bans"
                                   << ""
                                   << ""
                                   << "{}";
        // The time is captured by value, since the lambda runs after requests_data() has returned.
        // It is sent in UTC with milliseconds, whatever offset the caller's time had.
        QTest::newRow("editMemberTimeout until") << op<void>([noonInBeijing](StoatClient *c) {
            return c->editMemberTimeout(QStringLiteral("S1"), QStringLiteral("U1"), noonInBeijing);
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                                 << ""
                                                 << R"({"timeout":"2024-05-01T04:30:00.000Z"})"
                                                 << "{}";
        // Ending a timeout is a removal by name. The body has no "timeout" key, not even with
        // null.
        QTest::newRow("editMemberTimeout none") << op<void>([](StoatClient *c) {
            return c->editMemberTimeout(QStringLiteral("S1"), QStringLiteral("U1"), std::nullopt);
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                                << ""
                                                << R"({"remove":["Timeout"]})"
                                                << "{}";
        // Sends the complete list of roles in the order given, so it replaces the roles and does
        // not add to them. The empty "remove" list is sent along.
        QTest::newRow("setMemberRoles") << op<void>([](StoatClient *c) {
            return c->setMemberRoles(QStringLiteral("S1"), QStringLiteral("U1"),
                                     { QStringLiteral("R2"), QStringLiteral("R1") });
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                        << ""
                                        << R"({"roles":["R2","R1"],"remove":[]})"
                                        << "{}";
        // Taking away all roles is an empty "roles" list. It does not go through "remove", unlike
        // the timeout and the nickname.
        QTest::newRow("setMemberRoles none") << op<void>([](StoatClient *c) {
            return c->setMemberRoles(QStringLiteral("S1"), QStringLiteral("U1"), {});
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                             << ""
                                             << R"({"roles":[],"remove":[]})"
                                             << "{}";
        // Setting a nickname keeps the "remove" key with an empty list.
        QTest::newRow("editMemberNickname") << op<void>([](StoatClient *c) {
            return c->editMemberNickname(QStringLiteral("S1"), QStringLiteral("U1"),
                                         QStringLiteral("小王"));
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                            << ""
                                            << R"({"nickname":"小王","remove":[]})"
                                            << "{}";
        // An empty nickname is turned into a removal, and the "nickname" key disappears from the
        // body.
        QTest::newRow("editMemberNickname empty") << op<void>([](StoatClient *c) {
            return c->editMemberNickname(QStringLiteral("S1"), QStringLiteral("U1"), QString());
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                                  << ""
                                                  << R"({"remove":["Nickname"]})"
                                                  << "{}";
        // Each flag is optional, and false is a value to be sent, not the same as leaving the flag
        // out.
        QTest::newRow("editMemberVoice both") << op<void>([](StoatClient *c) {
            return c->editMemberVoice(QStringLiteral("S1"), QStringLiteral("U1"), false, true);
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                              << ""
                                              << R"({"can_publish":false,"can_receive":true})"
                                              << "{}";
        QTest::newRow("editMemberVoice receive only") << op<void>([](StoatClient *c) {
            return c->editMemberVoice(QStringLiteral("S1"), QStringLiteral("U1"), std::nullopt,
                                      false);
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                                      << ""
                                                      << R"({"can_receive":false})"
                                                      << "{}";
        // With nothing to change, the request is still made, with an empty object as its body.
        QTest::newRow("editMemberVoice neither") << op<void>([](StoatClient *c) {
            return c->editMemberVoice(QStringLiteral("S1"), QStringLiteral("U1"), std::nullopt,
                                      std::nullopt);
        }) << QByteArray("PATCH") << "/api/servers/S1/members/U1"
                                                 << ""
                                                 << "{}"
                                                 << "{}";
        // The empty object is sent although there is nothing to say. The answer needs an id,
        // because createInvite() treats an answer without one as a failure.
        QTest::newRow("createInvite")
            << op<QString>([](StoatClient *c) { return c->createInvite(QStringLiteral("C1")); })
            << QByteArray("POST") << "/api/channels/C1/invites"
            << ""
            << "{}"
            << R"({"_id":"INV1"})";
        // The answer is a bare list here, while bans and members come wrapped in an object.
        QTest::newRow("fetchServerInvites") << op<QList<InviteRecord>>([](StoatClient *c) {
            return c->fetchServerInvites(QStringLiteral("S1"));
        }) << QByteArray("GET") << "/api/servers/S1/invites"
                                            << ""
                                            << ""
                                            << "[]";
        QTest::newRow("deleteInvite")
            << op<void>([](StoatClient *c) { return c->deleteInvite(QStringLiteral("INV1")); })
            << QByteArray("DELETE") << "/api/invites/INV1"
            << ""
            << ""
            << "";
        // The page size is sent even though the caller gave no filter. Missing filters leave no
        // empty parameters behind.
        QTest::newRow("fetchAuditLogs first page") << op<bj::object>([](StoatClient *c) {
            return c->fetchAuditLogs(QStringLiteral("S1"), std::nullopt, {}, std::nullopt);
        }) << QByteArray("GET") << "/api/servers/S1/audit_logs"
                                                   << "limit=50"
                                                   << ""
                                                   << "{}";
        // The query has its own order: limit, before, user and then the types, although the types
        // come before the user in the call. Each type gets its own type[] parameter, with the
        // brackets encoded, and the space in the user id becomes %20.
        QTest::newRow("fetchAuditLogs filtered")
            << op<bj::object>([](StoatClient *c) {
                   return c->fetchAuditLogs(
                       QStringLiteral("S1"), QStringLiteral("01HX"),
                       { QStringLiteral("BanCreate"), QStringLiteral("RoleEdit") },
                       QStringLiteral("U 1"));
               })
            << QByteArray("GET") << "/api/servers/S1/audit_logs"
            << "limit=50&before=01HX&user=U%201&type%5B%5D=BanCreate&type%5B%5D=RoleEdit"
            << ""
            << "{}";
        // The node name does not come from the caller; the client fills it in.
        QTest::newRow("joinCall") << op<CallCredentials>([](StoatClient *c) {
            return c->joinCall(QStringLiteral("C1"));
        }) << QByteArray("POST") << "/api/channels/C1/join_call"
                                  << ""
                                  << R"({"node":"worldwide"})"
                                  << R"({"token":"t","url":"wss://media"})";
        // Sends an empty object and accepts an answer without a body.
        QTest::newRow("leaveCall")
            << op<void>([](StoatClient *c) { return c->leaveCall(QStringLiteral("C1")); })
            << QByteArray("POST") << "/api/channels/C1/leave_call"
            << ""
            << "{}"
            << "";
    }

    // Runs one row: script the answer, make the call, then compare what reached the server. The
    // result was dropped by op(), so how answers are read is tested separately further down.
    void requests()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        QFETCH(QString, answer);
        answerEverything(answerFrom(answer));

        auto stoat = client();
        run(operation(stoat.get()));

        // Exactly one request means that the operation neither asks for something first nor
        // fetches anything afterwards.
        QCOMPARE(m_server->requests().size(), 1);
        const StandinRequest request = m_server->requests().constFirst();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        // The encoded form keeps escapes visible. A decoded one could not tell %20 from a plain
        // space.
        QCOMPARE(request.query.toString(QUrl::FullyEncoded), query);
        QCOMPARE(request.header("x-session-token"), QByteArray("tok-1"));
        // No body and the body "{}" are different things here, so an empty column is checked
        // against the raw bytes. The failure message shows what was sent instead.
        if (body.isEmpty()) {
            QVERIFY2(request.body.isEmpty(), request.body.constData());
        } else {
            QCOMPARE(request.header("content-type"), QByteArray("application/json"));
            // Both sides go through the same serialiser, so a different key order or a number sent
            // as text still fails.
            QCOMPARE(canonical(request.json), canonical(body));
        }
    }

    void noSessionHeaderWhileSignedOut()
    {
        // An empty object reads as no bans, so the call succeeds and leaves a request to look at.
        answerEverything(StandinReply::json(bj::object {}));
        auto stoat = client();
        stoat->setToken(std::nullopt);
        run(stoat->fetchBans(QStringLiteral("S1")));
        // The header must be absent altogether; sending it with an empty value would not pass.
        QVERIFY(!m_server->requests().constFirst().headers.contains("x-session-token"));
    }

    // Ids from outside go into the path as one segment each.
    void pathSegmentsEncoded_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");

        // Unencoded, the slash would add a segment, the question mark would start the query and
        // the hash would cut off the rest, "/bans" included.
        QTest::newRow("slash, query and fragment") << op<QList<BanRecord>>([](StoatClient *c) {
            return c->fetchBans(QStringLiteral("a/b?c#d"));
        }) << "/api/servers/a%2Fb%3Fc%23d/bans";
        // Text outside ASCII is encoded as the bytes of its UTF-8 form, three for each of these
        // two characters.
        QTest::newRow("space and Chinese") << op<void>([](StoatClient *c) {
            return c->kickMember(QStringLiteral("S 1"), QStringLiteral("用户"));
        }) << "/api/servers/S%201/members/%E7%94%A8%E6%88%B7";
        // An id that already looks encoded is taken literally. Its percent sign becomes %25, so
        // the server decodes it back to x%2Fy and not to x/y.
        QTest::newRow("percent sign")
            << op<void>([](StoatClient *c) { return c->deleteInvite(QStringLiteral("x%2Fy")); })
            << "/api/invites/x%252Fy";
        // The dots stay as they are, but the encoded slashes keep the whole id in one segment, so
        // it does not climb out of "roles".
        QTest::newRow("role id") << op<StoatRole>([](StoatClient *c) {
            return c->editRole(QStringLiteral("S1"), QStringLiteral("../../users/@me"), {});
        }) << "/api/servers/S1/roles/..%2F..%2Fusers%2F%40me";
        QTest::newRow("channel id")
            << op<void>([](StoatClient *c) { return c->leaveCall(QStringLiteral("C1/../../x")); })
            << "/api/channels/C1%2F..%2F..%2Fx/leave_call";
    }

    // The empty object is an answer that each of these operations can read, so the row reaches the
    // path comparison. The server records the path still encoded.
    void pathSegmentsEncoded()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        answerEverything(StandinReply::json(bj::object {}));
        auto stoat = client();
        run(operation(stoat.get()));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().path, path);
    }

    // Encoding does not help with "..": dots are not escaped, and the segment would resolve to the
    // parent path. The operation must therefore fail before anything is sent, and the empty
    // request list shows that.
    void dotSegmentIdSendsNothing()
    {
        answerEverything(StandinReply::json(bj::object {}));
        auto stoat = client();
        QVERIFY(failureOf<HttpError>(stoat->deleteChannel(QStringLiteral(".."))));
        QVERIFY(m_server->requests().isEmpty());
    }

    void errorAnswersRaise()
    {
        m_server->respond("PATCH", QStringLiteral("/api/servers/S1"),
                          StandinReply::error(403, "MissingPermission"));
        auto stoat = client();
        // The handler keeps a reference to this counter, which therefore has to live as long as
        // the calls made below.
        int unauthorised = 0;
        stoat->setOnUnauthorized([&unauthorised] { ++unauthorised; });
        const auto error
            = failureOf<HttpError>(stoat->editServer(QStringLiteral("S1"), QStringLiteral("x")));
        QVERIFY(error);
        // A refusal by the server has the kind badResponse and carries the status, unlike the kind
        // other that createServer() uses for an answer it cannot read.
        QCOMPARE(error->kind(), HttpErrorKind::badResponse);
        QCOMPARE(error->statusCode(), 403);
        // The parsed answer stays on the error, so callers can tell refusals with the same status
        // apart by its type.
        QCOMPARE(json::strictText(error->body().as_object(), "type").value_or(QString()),
                 QStringLiteral("MissingPermission"));
        // Being forbidden to do something is not a lost session, so a 403 must not reach the
        // handler.
        QCOMPARE(unauthorised, 0);

        // Operations run on the main connection: a refused token ends the session.
        m_server->respond("DELETE", QStringLiteral("/api/servers/S1/members/U1"),
                          StandinReply::error(401, "Unauthorized"));
        QCOMPARE(failureOf<HttpError>(stoat->kickMember(QStringLiteral("S1"), QStringLiteral("U1")))
                     ->statusCode(),
                 401);
        // One refused operation calls the handler once, and the caller still receives the error as
        // well.
        QCOMPARE(unauthorised, 1);
    }

    // ---- Reading answers ----

    void createServer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("serverId"); // empty: fails
        // The marker "-" stands for a space that was created without a usable first channel, which
        // is not a failure.
        QTest::addColumn<QString>("firstChannelId"); // "-": none

        QTest::newRow("with channels")
            << R"({"server":{"_id":"S9"},"channels":[{"_id":"C9"},{"_id":"C8"}]})"
            << "S9"
            << "C9";
        // Ids that arrive as numbers are read as text, so 123 becomes "123". The channel list is
        // missing here, and that is accepted.
        QTest::newRow("number id") << R"({"server":{"_id":123}})"
                                   << "123"
                                   << "-";
        QTest::newRow("no channels") << R"({"server":{"_id":"S9"},"channels":[]})"
                                     << "S9"
                                     << "-";
        // Only the first entry is considered. C9 in second place is not used as a substitute when
        // the first entry is no object.
        QTest::newRow("first channel not an object")
            << R"({"server":{"_id":"S9"},"channels":[5,{"_id":"C9"}]})"
            << "S9"
            << "-";
        QTest::newRow("first channel without id")
            << R"({"server":{"_id":"S9"},"channels":[{"name":"x"}]})"
            << "S9"
            << "-";
        // A wrong type for the channels is treated like having none, while a wrong type for the
        // server makes the call fail.
        QTest::newRow("channels not a list") << R"({"server":{"_id":"S9"},"channels":{"_id":"C9"}})"
                                             << "S9"
                                             << "-";
        QTest::newRow("no server") << R"({"channels":[{"_id":"C9"}]})"
                                   << ""
                                   << "";
        QTest::newRow("server not an object") << R"({"server":"S9"})"
                                              << ""
                                              << "";
        // An empty or null id counts as missing, because later calls could not address the space
        // with it.
        QTest::newRow("empty id") << R"({"server":{"_id":""}})"
                                  << ""
                                  << "";
        QTest::newRow("null id") << R"({"server":{"_id":null}})"
                                 << ""
                                 << "";
        QTest::newRow("list") << R"([{"server":{"_id":"S9"}}])"
                              << ""
                              << "";
        QTest::newRow("empty answer") << ""
                                      << ""
                                      << "";
    }

    void createServer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, serverId);
        QFETCH(QString, firstChannelId);
        m_server->respond("POST", QStringLiteral("/api/servers/create"), answerFrom(answer));
        auto stoat = client();

        // The server answered with success in these rows, and it is the client that rejects the
        // content. The expected channel is not looked at on this branch.
        if (serverId.isEmpty()) {
            const auto error = failureOf<HttpError>(stoat->createServer(QStringLiteral("x")));
            QVERIFY(error);
            QCOMPARE(error->kind(), HttpErrorKind::other);
            QCOMPARE(error->message(), QStringLiteral("创建空间响应缺少 server._id"));
            // The path on the error is the one inside the API, without the "/api" prefix that the
            // server sees.
            QCOMPARE(error->path(), QStringLiteral("/servers/create"));
            return;
        }
        const CreatedSpace created = run(stoat->createServer(QStringLiteral("x")));
        QCOMPARE(created.serverId, serverId);
        // The missing value is turned into the same marker that the rows use, so one comparison
        // covers both cases.
        QCOMPARE(created.firstChannelId.value_or(QStringLiteral("-")), firstChannelId);
    }

    void createChannel_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("channelId"); // empty: fails

        QTest::newRow("text id") << R"({"_id":"C9","name":"x"})"
                                 << "C9";
        // As with spaces, a numeric id is accepted and becomes text.
        QTest::newRow("number id") << R"({"_id":7})"
                                   << "7";
        QTest::newRow("no id") << R"({"name":"x"})"
                               << "";
        QTest::newRow("empty id") << R"({"_id":""})"
                                  << "";
        QTest::newRow("list") << R"([{"_id":"C9"}])"
                              << "";
        QTest::newRow("empty answer") << ""
                                      << "";
    }

    // Follows the rule of createServer(): an answer without a usable id raises HttpError of kind
    // other, even though the server reported success.
    void createChannel()
    {
        QFETCH(QString, answer);
        QFETCH(QString, channelId);
        m_server->respond("POST", QStringLiteral("/api/servers/S1/channels"), answerFrom(answer));
        auto stoat = client();

        if (channelId.isEmpty()) {
            const auto error = failureOf<HttpError>(
                stoat->createChannel(QStringLiteral("S1"), QStringLiteral("x"), false));
            QVERIFY(error);
            QCOMPARE(error->kind(), HttpErrorKind::other);
            QCOMPARE(error->message(), QStringLiteral("创建频道响应缺少 _id"));
            return;
        }
        QCOMPARE(run(stoat->createChannel(QStringLiteral("S1"), QStringLiteral("x"), false)),
                 channelId);
    }

    void createRoleAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        // An empty text is a valid expectation in this table, so failures need a marker of their
        // own.
        QTest::addColumn<QString>("roleId"); // "!": a type error

        // When both places hold an id, the one beside the role wins over the one inside it. The
        // next row shows the inner id as the fallback.
        QTest::newRow("answer id first")
            << R"({"id":"R9","role":{"_id":"R8","name":"管理","rank":3}})"
            << "R9";
        QTest::newRow("role id without answer id")
            << R"({"role":{"_id":"R8","name":"管理","rank":3}})"
            << "R8";
        // A missing id is tolerated here and gives a role with an empty id, whereas
        // createChannel() fails in that case.
        QTest::newRow("no id at all") << R"({"role":{"name":"管理","rank":3}})"
                                      << "";
        QTest::newRow("number id") << R"({"id":42,"role":{"name":"管理","rank":3}})"
                                   << "42";
        // The role itself is required. If it is missing or is no object, the call raises
        // JsonTypeError, even when an id is present.
        QTest::newRow("role not an object") << R"({"id":"R9","role":"管理"})"
                                            << "!";
        QTest::newRow("no role") << R"({"id":"R9"})"
                                 << "!";
        QTest::newRow("list") << R"([])"
                              << "!";
        QTest::newRow("empty answer") << ""
                                      << "!";
    }

    void createRoleAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, roleId);
        m_server->respond("POST", QStringLiteral("/api/servers/S1/roles"), answerFrom(answer));
        auto stoat = client();

        if (roleId == QLatin1String("!")) {
            QVERIFY(failureOf<JsonTypeError>(
                stoat->createRole(QStringLiteral("S1"), QStringLiteral("管理"))));
            return;
        }
        const StoatRole role = run(stoat->createRole(QStringLiteral("S1"), QStringLiteral("管理")));
        // The rows that succeed share name and rank, so the id is the one value that varies.
        QCOMPARE(role.id(), roleId);
        QCOMPARE(role.name(), QStringLiteral("管理"));
        QCOMPARE(role.rank(), qint64(3));
    }

    // The answer to an edit carries no id, so the role gets the id that was passed to editRole().
    // Permissions stay text, as they came.
    void editRoleAnswer()
    {
        m_server->respond(
            "PATCH", QStringLiteral("/api/servers/S1/roles/R1"),
            StandinReply::json(
                { { "name", "版主" }, { "colour", "#00FF00" }, { "permissions", "8" } }));
        auto stoat = client();
        const StoatRole role = run(stoat->editRole(QStringLiteral("S1"), QStringLiteral("R1"),
                                                   RoleChanges { .name = QStringLiteral("版主") }));
        QCOMPARE(role.id(), QStringLiteral("R1"));
        QCOMPARE(role.colour().value_or(QString()), QStringLiteral("#00FF00"));
        QCOMPARE(role.permissions(), QStringLiteral("8"));

        // Answers the same route differently from here on, so the second call finds no role to
        // read and raises JsonTypeError.
        m_server->respond("PATCH", QStringLiteral("/api/servers/S1/roles/R1"),
                          StandinReply::empty());
        QVERIFY(failureOf<JsonTypeError>(
            stoat->editRole(QStringLiteral("S1"), QStringLiteral("R1"), {})));
    }

    void fetchServerMembersRaw_data()
    {
        QTest::addColumn<QString>("answer");
        // The count covers entries that are objects. The users column has no meaning when this one
        // is -1.
        QTest::addColumn<int>("members"); // -1: a type error
        QTest::addColumn<int>("users");

        // Entries that are no objects are skipped without an error: the number 3 and the plain
        // "U2" drop out, which leaves two members and one user.
        QTest::newRow("both")
            << R"({"members":[{"_id":{"server":"S1","user":"U1"},"nickname":"王"},3,{"_id":{"server":"S1","user":"U2"}}],"users":[{"_id":"U1"},"U2"]})"
            << 2 << 1;
        // Missing and null lists both read as empty. A value of another type, as in the rows
        // below, is an error and not an empty list.
        QTest::newRow("missing lists") << R"({})" << 0 << 0;
        QTest::newRow("null lists") << R"({"members":null,"users":null})" << 0 << 0;
        QTest::newRow("members not a list") << R"({"members":{},"users":[]})" << -1 << 0;
        QTest::newRow("users not a list") << R"({"members":[],"users":"x"})" << -1 << 0;
        QTest::newRow("list") << R"([])" << -1 << 0;
        QTest::newRow("empty answer") << "" << -1 << 0;
    }

    void fetchServerMembersRaw()
    {
        QFETCH(QString, answer);
        QFETCH(int, members);
        QFETCH(int, users);
        m_server->respond("GET", QStringLiteral("/api/servers/S1/members"), answerFrom(answer));
        auto stoat = client();

        if (members < 0) {
            QVERIFY(failureOf<JsonTypeError>(stoat->fetchServerMembersRaw(QStringLiteral("S1"))));
            return;
        }
        const ServerMembersRaw raw = run(stoat->fetchServerMembersRaw(QStringLiteral("S1")));
        QCOMPARE(raw.members.size(), members);
        QCOMPARE(raw.users.size(), users);
        // Two members occur only in the first row, so the contents are checked there. The entries
        // are handed on as they were received, and the models are built from them afterwards.
        if (members == 2) {
            QCOMPARE(canonical(raw.members.at(0)),
                     canonical(
                         QStringLiteral(R"({"_id":{"server":"S1","user":"U1"},"nickname":"王"})")));
            QCOMPARE(StoatMember::fromJson(raw.members.at(0)).nickname().value_or(QString()),
                     QStringLiteral("王"));
            QCOMPARE(StoatUser::fromJson(raw.users.at(0)).id(), QStringLiteral("U1"));
        }
    }

    // Five ban entries give four records, because the plain text is skipped. Profiles are matched
    // by user id: U1 and U3 find theirs, and the 7 among the users is ignored.
    void fetchBans()
    {
        m_server->respond("GET", QStringLiteral("/api/servers/S1/bans"),
                          answerFrom(QStringLiteral(R"({
            "users": [{"_id": "U1", "username": "甲"}, 7, {"_id": "U3", "username": "丙"}],
            "bans": [
                {"_id": {"server": "S1", "user": "U1"}, "reason": "刷屏"},
                {"_id": {"server": "S1", "user": "U2"}, "reason": null},
                "not a row",
                {"_id": "U3"},
                {"_id": {"server": "S1", "user": "U3"}, "reason": 5}
            ]})")));
        auto stoat = client();
        const QList<BanRecord> bans = run(stoat->fetchBans(QStringLiteral("S1")));
        QCOMPARE(bans.size(), 4);
        // Records keep the order of the answer, with the skipped entry closing up: the entry whose
        // id is the text "U3" is at index 2 and the last one at index 3.
        QCOMPARE(bans.at(0).userId, QStringLiteral("U1"));
        QCOMPARE(bans.at(0).reason.value_or(QString()), QStringLiteral("刷屏"));
        QCOMPARE(bans.at(0).user->username(), QStringLiteral("甲"));
        // Banned, but not among the users: no profile.
        QCOMPARE(bans.at(1).userId, QStringLiteral("U2"));
        QVERIFY(!bans.at(1).reason);
        QVERIFY(!bans.at(1).user);
        // "_id" that is no object: no user id.
        QCOMPARE(bans.at(2).userId, QString());
        QVERIFY(!bans.at(2).user);
        // A reason that is a number becomes text, so 5 reads as "5", while the null reason above
        // stays unset.
        QCOMPARE(bans.at(3).reason.value_or(QString()), QStringLiteral("5"));
        QCOMPARE(bans.at(3).user->username(), QStringLiteral("丙"));
    }

    void fetchBansFailures_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count"); // -1: a type error

        QTest::newRow("empty object") << "{}" << 0;
        // A user entry that is an object but has a wrong field type fails the whole call, even
        // with no bans to match. This differs from an entry that is no object, which is skipped.
        QTest::newRow("user that fails to read")
            << R"({"users":[{"_id":"U1","username":5}],"bans":[]})" << -1;
        QTest::newRow("bans not a list") << R"({"bans":{}})" << -1;
        QTest::newRow("list") << "[]" << -1;
        // No body is an error for bans. fetchServerInvites() in contrast reads it as an empty
        // list.
        QTest::newRow("empty answer") << "" << -1;
    }

    void fetchBansFailures()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        m_server->respond("GET", QStringLiteral("/api/servers/S1/bans"), answerFrom(answer));
        auto stoat = client();
        if (count < 0)
            QVERIFY(failureOf<JsonTypeError>(stoat->fetchBans(QStringLiteral("S1"))));
        else
            QCOMPARE(run(stoat->fetchBans(QStringLiteral("S1"))).size(), count);
    }

    void createInvite_data()
    {
        QTest::addColumn<QString>("answer");
        // The two markers stand for different exception types: StoatOperationError has a message
        // for the user, while JsonTypeError reports an unexpected value.
        QTest::addColumn<QString>("code"); // "!": plain error; "?": type error

        QTest::newRow("code") << R"({"type":"Server","_id":"AbC123","channel":"C1"})"
                              << "AbC123";
        QTest::newRow("no id") << R"({"type":"Server"})"
                               << "!";
        QTest::newRow("null id") << R"({"_id":null})"
                                 << "!";
        // An empty code would make a link that leads nowhere.
        QTest::newRow("empty id") << R"({"_id":""})"
                                  << "!";
        // An answer that is no object at all counts as having no code, so it gives the plain error
        // and not the type error.
        QTest::newRow("list") << R"(["AbC123"])"
                              << "!";
        QTest::newRow("empty answer") << ""
                                      << "!";
        // Unlike the ids of spaces and channels, a code must already be text. A number is not
        // converted.
        QTest::newRow("number id") << R"({"_id":5})"
                                   << "?";
    }

    // The rows split three ways: no code, a code of the wrong type and a good code, which is
    // returned unchanged.
    void createInvite()
    {
        QFETCH(QString, answer);
        QFETCH(QString, code);
        m_server->respond("POST", QStringLiteral("/api/channels/C1/invites"), answerFrom(answer));
        auto stoat = client();

        if (code == QLatin1String("!")) {
            const auto error
                = failureOf<StoatOperationError>(stoat->createInvite(QStringLiteral("C1")));
            QVERIFY(error);
            QCOMPARE(error->message(), QStringLiteral("邀请码生成失败"));
        } else if (code == QLatin1String("?")) {
            QVERIFY(failureOf<JsonTypeError>(stoat->createInvite(QStringLiteral("C1"))));
        } else {
            QCOMPARE(run(stoat->createInvite(QStringLiteral("C1"))), code);
        }
    }

    // Five entries give two records. The empty id, the number 3 and the entry without an id are
    // skipped, the id 42 becomes "42", and a null creator is left unset like a missing channel.
    void fetchServerInvites()
    {
        m_server->respond("GET", QStringLiteral("/api/servers/S1/invites"),
                          answerFrom(QStringLiteral(R"([
            {"type": "Server", "_id": "aaa", "server": "S1", "creator": "U1", "channel": "C1"},
            {"_id": ""},
            3,
            {"channel": "C1"},
            {"_id": 42, "creator": null}
        ])")));
        auto stoat = client();
        const QList<InviteRecord> invites = run(stoat->fetchServerInvites(QStringLiteral("S1")));
        QCOMPARE(invites.size(), 2);
        QCOMPARE(invites.at(0).code, QStringLiteral("aaa"));
        QCOMPARE(invites.at(0).channel.value_or(QString()), QStringLiteral("C1"));
        QCOMPARE(invites.at(0).creator.value_or(QString()), QStringLiteral("U1"));
        QCOMPARE(invites.at(1).code, QStringLiteral("42"));
        QVERIFY(!invites.at(1).channel);
        QVERIFY(!invites.at(1).creator);

        // An answer without a body means no invites, but an object around the list is a type error
        // and is not unwrapped.
        m_server->respond("GET", QStringLiteral("/api/servers/S1/invites"), StandinReply::empty());
        QVERIFY(run(stoat->fetchServerInvites(QStringLiteral("S1"))).isEmpty());
        m_server->respond("GET", QStringLiteral("/api/servers/S1/invites"),
                          StandinReply::json({ { "invites", bj::array {} } }));
        QVERIFY(failureOf<JsonTypeError>(stoat->fetchServerInvites(QStringLiteral("S1"))));
    }

    // The log is passed through without being interpreted. Comparing the canonical text shows that
    // no key was lost, added or moved.
    void fetchAuditLogsAnswer()
    {
        const QString log = QStringLiteral(
            R"({"audit_logs":[{"_id":"01HX","action":{"type":"BanCreate"}}],"users":[]})");
        m_server->respond("GET", QStringLiteral("/api/servers/S1/audit_logs"), answerFrom(log));
        auto stoat = client();
        QCOMPARE(canonical(run(
                     stoat->fetchAuditLogs(QStringLiteral("S1"), std::nullopt, {}, std::nullopt))),
                 canonical(log));

        m_server->respond("GET", QStringLiteral("/api/servers/S1/audit_logs"),
                          answerFrom(QStringLiteral("[]")));
        // The result is an object, so a bare list is refused, even an empty one.
        QVERIFY(failureOf<JsonTypeError>(
            stoat->fetchAuditLogs(QStringLiteral("S1"), std::nullopt, {}, std::nullopt)));
    }

    // Both values must be present and be text. A numeric token is not converted, unlike the ids in
    // createServer_data().
    void joinCall_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("valid");

        QTest::newRow("token and url")
            << R"({"token":"lk-token","url":"wss://media.example"})" << true;
        QTest::newRow("no url") << R"({"token":"lk-token"})" << false;
        QTest::newRow("number token") << R"({"token":1,"url":"wss://media.example"})" << false;
        QTest::newRow("list") << R"([])" << false;
        QTest::newRow("empty answer") << "" << false;
    }

    // Invalid credentials end in JsonTypeError and do not yield a partly filled result.
    void joinCall()
    {
        QFETCH(QString, answer);
        QFETCH(bool, valid);
        m_server->respond("POST", QStringLiteral("/api/channels/C1/join_call"), answerFrom(answer));
        auto stoat = client();
        if (!valid) {
            QVERIFY(failureOf<JsonTypeError>(stoat->joinCall(QStringLiteral("C1"))));
            return;
        }
        const CallCredentials call = run(stoat->joinCall(QStringLiteral("C1")));
        QCOMPARE(call.token, QStringLiteral("lk-token"));
        QCOMPARE(call.url, QStringLiteral("wss://media.example"));
    }

    void joinCallErrorCarriesAnswer()
    {
        m_server->respond("POST", QStringLiteral("/api/channels/C1/join_call"),
                          StandinReply::error(400, "AlreadyInVoiceChannel"));
        auto stoat = client();
        const auto error = failureOf<HttpError>(stoat->joinCall(QStringLiteral("C1")));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 400);
        // The type tells the caller why joining was refused, which the status 400 alone does not.
        QCOMPARE(json::strictText(error->body().as_object(), "type").value_or(QString()),
                 QStringLiteral("AlreadyInVoiceChannel"));
    }

    void leaveCallNeverFails_data()
    {
        // Refusal, server failure and a dropped connection are covered; the last one arrives
        // without any HTTP status.
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("refused") << StandinReply::error(404, "NotFound");
        QTest::newRow("server error") << StandinReply::error(500, "InternalError");
        QTest::newRow("dropped") << StandinReply::dropped();
    }

    void leaveCallNeverFails()
    {
        QFETCH(StandinReply, reply);
        m_server->respond("POST", QStringLiteral("/api/channels/C1/leave_call"), reply);
        auto stoat = client();
        // There is no result to compare. An error would come out of run() and fail the test, so
        // reaching the next check is the point. The check itself asks for at least one request and
        // not for an exact count.
        run(stoat->leaveCall(QStringLiteral("C1")));
        // (Qt itself sends again after a dropped connection.)
        QVERIFY(
            !m_server->requestsTo("POST", QStringLiteral("/api/channels/C1/leave_call")).isEmpty());
    }

    // ---- Invite codes from pasted text ----

    void joinServerRefusesOtherText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " ";
        // joinServer() does not trim. Removing the space around a pasted code is the work of
        // extractInviteCode().
        QTest::newRow("space around") << " AbC12 ";
        // Ids elsewhere are encoded and sent, but a code with characters that do not belong in one
        // is refused outright.
        QTest::newRow("slash") << "AbC/../../users/@me";
        QTest::newRow("query") << "AbC?x=1";
        QTest::newRow("fragment") << "AbC#x";
        QTest::newRow("dots") << "..";
        QTest::newRow("percent") << "AbC%2F";
        QTest::newRow("Chinese") << "邀请码";
        // These are letters by Unicode but not ASCII, so a check that accepts letters in general
        // would let them through.
        QTest::newRow("full-width letters") << "ＡＢＣ";
        // A complete link is no code either; it has to go through extractInviteCode() first.
        QTest::newRow("link") << "https://example.com/invite/AbC12";
    }

    // The check that callers can use beforehand and joinServer() itself must agree. The operation
    // fails with a message to show, and nothing reaches the server.
    void joinServerRefusesOtherText()
    {
        QFETCH(QString, code);
        answerEverything(StandinReply::json(bj::object {}));
        auto stoat = client();
        QVERIFY(!StoatClient::isValidInviteCode(code));
        const auto error = failureOf<StoatOperationError>(stoat->joinServer(code));
        QVERIFY(error);
        QVERIFY(!error->message().isEmpty());
        QVERIFY(m_server->requests().isEmpty());
    }

    void joinServerAcceptsCodesAndIds()
    {
        answerEverything(StandinReply::json(bj::object {}));
        auto stoat = client();
        // The first text has the form of a space id and the second holds a hyphen and an
        // underscore. Both pass the same check and are used on the same path.
        for (const QString &code :
             { QStringLiteral("01HXYZABCDEFGHJKMNPQRSTVWX"), QStringLiteral("a-B_9") }) {
            QVERIFY(StoatClient::isValidInviteCode(code));
            run(stoat->joinServer(code));
            // The server is shared by the whole loop, so the newest request is the one that
            // belongs to this code. Nothing in it needed encoding.
            QCOMPARE(m_server->requests().constLast().path, QStringLiteral("/api/invites/") + code);
        }
    }

    void extractInviteCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");

        // Both /invite/ and /invites/ are recognised, and the host does not matter.
        QTest::newRow("invite link") << "https://zuvo.example/invite/AbC123"
                                     << "AbC123";
        QTest::newRow("invites link") << "https://zuvo.example/invites/xyz9"
                                      << "xyz9";
        // Without a link in the text, the result is the text itself with the surrounding white
        // space removed.
        QTest::newRow("bare code with spaces") << "  AbC123 \n"
                                               << "AbC123";
        // Within a link the code stops at the hyphen, although isValidInviteCode() accepts one in
        // a code that stands alone.
        QTest::newRow("hyphen ends the code") << "https://zuvo.example/invite/abc-def"
                                              << "abc";
        QTest::newRow("first link wins") << "看 /invite/a1 和 /invite/b2"
                                         << "a1";
        // With nothing after the last slash there is no match, so the trimmed text comes back
        // whole. It is not a valid code, and joinServer() would refuse it.
        QTest::newRow("link without code") << " https://zuvo.example/invite/ "
                                           << "https://zuvo.example/invite/";
        // The path part is matched with its letter case, so this falls back to the whole text in
        // the same way.
        QTest::newRow("letter case counts") << "https://zuvo.example/INVITE/AbC"
                                            << "https://zuvo.example/INVITE/AbC";
        QTest::newRow("space id") << "01HXYZABCDEFGHJKMNPQRSTVWX"
                                  << "01HXYZABCDEFGHJKMNPQRSTVWX";
    }

    // The function is static and works on text alone, so neither a client nor an answer is needed.
    void extractInviteCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(StoatClient::extractInviteCode(text), code);
    }

    // ---- Against the stand-in's own state ----

    void administrationRoundTrip()
    {
        // Answers from its own state on the same server, so each step below depends on the ones
        // before it. The token must equal the one that client() sets.
        StandinSpaces spaces(*m_server);
        spaces.acceptedToken = QStringLiteral("tok-1");
        const QString other = spaces.addUser(QStringLiteral("乙"));
        auto stoat = client();

        const CreatedSpace created = run(stoat->createServer(QStringLiteral("测试空间")));
        // The later invite dereferences this channel, so the test must stop here if there is none.
        QVERIFY(created.firstChannelId);
        const QString channelId
            = run(stoat->createChannel(created.serverId, QStringLiteral("语音厅"), true));
        QVERIFY(spaces.channels.at(channelId.toStdString()).at("channel_type").as_string()
                == "VoiceChannel");

        const StoatRole role = run(stoat->createRole(created.serverId, QStringLiteral("管理员")));
        QVERIFY(!role.id().isEmpty());
        const StoatRole edited = run(
            stoat->editRole(created.serverId, role.id(),
                            RoleChanges { .permissions = bitsOf({ PermissionBit::BanMembers }) }));
        // Banning members is a single permission bit, and 128 is 2^7. The value comes back as
        // decimal text.
        QCOMPARE(edited.permissions(), QStringLiteral("128"));

        spaces.addMember(created.serverId, other);
        run(stoat->setMemberRoles(created.serverId, other, { role.id() }));
        const ServerMembersRaw raw = run(stoat->fetchServerMembersRaw(created.serverId));
        // The creator is a member too and comes first, so the added user is at index 1.
        QCOMPARE(raw.members.size(), 2);
        QCOMPARE(StoatMember::fromJson(raw.members.at(1)).roles(), QStringList { role.id() });

        run(stoat->banMember(created.serverId, other));
        QList<BanRecord> bans = run(stoat->fetchBans(created.serverId));
        QCOMPARE(bans.size(), 1);
        // The profile is joined to the ban by user id, here with answers made from state and not
        // from a fixed text.
        QCOMPARE(bans.at(0).user->username(), QStringLiteral("乙"));
        run(stoat->unbanMember(created.serverId, other));
        QVERIFY(run(stoat->fetchBans(created.serverId)).isEmpty());

        const QString code = run(stoat->createInvite(*created.firstChannelId));
        const QList<InviteRecord> invites = run(stoat->fetchServerInvites(created.serverId));
        QCOMPARE(invites.size(), 1);
        QCOMPARE(invites.at(0).code, code);
        QCOMPARE(invites.at(0).channel.value_or(QString()), *created.firstChannelId);
        // Goes the way of a pasted link: the code is cut out of the address and then used to join.
        // The code must contain no hyphen, since the extraction would stop there.
        run(stoat->joinServer(
            StoatClient::extractInviteCode(QStringLiteral("https://x/invite/") + code)));

        const bj::object log = run(stoat->fetchAuditLogs(
            created.serverId, std::nullopt,
            { QStringLiteral("BanCreate"), QStringLiteral("BanDelete") }, std::nullopt));
        // A reference into the log above, which is a local object and stays alive until the end of
        // the test.
        const bj::array &entries = log.at("audit_logs").as_array();
        // Creating the space, channel, role and invite is not listed, because the filter names
        // just the two ban actions. The newest entry comes first, so lifting the ban precedes the
        // ban itself.
        QCOMPARE(entries.size(), size_t(2));
        QVERIFY(entries.at(0).at("action").at("type").as_string() == "BanDelete");
        QVERIFY(entries.at(1).at("action").at("type").as_string() == "BanCreate");

        // The signed-in user created this space, so here the shared request deletes it instead of
        // merely leaving it.
        run(stoat->leaveOrDeleteServer(created.serverId));
        QVERIFY(!spaces.servers.contains(created.serverId.toStdString()));
    }

private:
    // Null outside init() and cleanup(), so client() and answerEverything() can be used only while
    // a test runs.
    std::unique_ptr<StandinServer> m_server;
};

// The tests need an event loop for the network but no display, so the generated main() uses
// QCoreApplication.
QTEST_GUILESS_MAIN(TestStoatClientSpaces)
#include "tst_stoat_client_spaces.moc"
