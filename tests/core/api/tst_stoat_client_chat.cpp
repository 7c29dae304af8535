// What the chat operations send (method, path with its encoding, query,
// session header, body with its JSON kinds) and how they read good, empty,
// wrongly shaped and failed answers.

#include "await_task.h"
#include "core/api/content_filter_error.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "standin_server.h"
#include "stoat_client_fixture.h"

#include <QTest>
#include <boost/json.hpp>
#include <functional>

using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::discardResult;
using zuvo::testing::failureOf;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
namespace bj = boost::json;

namespace {

using Operation = std::function<QCoro::Task<void>(StoatClient &client)>;

// Ids as outside text: each must arrive as one path segment.
const QString channelId = QStringLiteral("chan/1?#");
// The space and the percent sign must leave as %20 and %25; a percent sign sent bare would be read
// as the start of an escape.
const QString messageId = QStringLiteral("msg 1%");
// Escapes are taken over UTF-8 bytes: each of the two Chinese characters becomes three escaped
// bytes, and the slash inside the id becomes %2F so that it doesn't split the segment.
const QString userId = QStringLiteral("用户/1");
// The plus sign is included because some decoders turn it into a space; the reaction rows expect
// it as %2B.
const QString emoji = QStringLiteral("👍+/");
// The expected paths are written out by hand in encoded form, not built with an encoder, so a
// mistake in the client's encoding can't repeat itself here. Left bare, the question mark in the
// channel id would start the query and the hash sign would start a fragment.
const QString channelPath = QStringLiteral("/api/channels/chan%2F1%3F%23");
const QString messagePath = channelPath + QStringLiteral("/messages/msg%201%25");
const QString userPath = QStringLiteral("/api/users/%E7%94%A8%E6%88%B7%2F1");

// One operation to call and the single request the server must then see. The fields are filled by
// position in requestCases(), so a new field or a changed order touches every row there.
struct RequestCase
{
    const char *name;
    // Takes the client as an argument because the table is built without one; requests() passes in
    // the client that init() made for that row. Results are dropped with discardResult, so
    // operations of different return types fit one signature.
    Operation operation;
    QByteArray method;
    QString path;
    // Names and values in decoded form, in the order they are sent; an empty list means the
    // request must carry no query items.
    QList<QPair<QString, QString>> query;
    const char *body; // nullptr: no body at all
};

// Builds the whole table anew on each call. requests_data() and requests() both call it and share
// only an index, so the rows must come out in the same order every time.
QList<RequestCase> requestCases()
{
    using Replies = MessageReplies;
    return {
        { "fetchSelf",
          [](StoatClient &c) { return discardResult(c.fetchSelf()); },
          "GET",
          QStringLiteral("/api/users/@me"),
          {},
          nullptr },
        { "fetchUser",
          [](StoatClient &c) { return discardResult(c.fetchUser(userId)); },
          "GET",
          userPath,
          {},
          nullptr },
        { "editSelfStatus both",
          [](StoatClient &c) {
              // Presence is the first argument and text the second, while the body carries text
              // first. The two rows after this one show the difference between no value and an
              // empty one: std::nullopt is sent as JSON null, an empty QString as "". setPresence
              // differs again by leaving the text key out altogether.
              return c.editSelfStatus(QStringLiteral("Busy"), QStringLiteral("开会中"));
          },
          "PATCH",
          QStringLiteral("/api/users/@me"),
          {},
          R"({"status":{"text":"开会中","presence":"Busy"}})" },
        { "editSelfStatus without text",
          [](StoatClient &c) { return c.editSelfStatus(QStringLiteral("Online"), std::nullopt); },
          "PATCH",
          QStringLiteral("/api/users/@me"),
          {},
          R"({"status":{"text":null,"presence":"Online"}})" },
        { "editSelfStatus without presence",
          [](StoatClient &c) { return c.editSelfStatus(std::nullopt, QString()); },
          "PATCH",
          QStringLiteral("/api/users/@me"),
          {},
          R"({"status":{"text":"","presence":null}})" },
        { "setPresence",
          [](StoatClient &c) { return c.setPresence(QStringLiteral("Idle")); },
          "PATCH",
          QStringLiteral("/api/users/@me"),
          {},
          R"({"status":{"presence":"Idle"}})" },
        { "editSelfAvatar",
          [](StoatClient &c) { return c.editSelfAvatar(QStringLiteral("file/9")); },
          "PATCH",
          QStringLiteral("/api/users/@me"),
          {},
          R"({"avatar":"file/9"})" },
        { "editUsernameWithPassword",
          [](StoatClient &c) {
              // The password comes first and the new name second, the reverse of the body's key
              // order; the two values differ so that a swap shows up. The quote inside the
              // password checks that it is escaped in the JSON.
              return c.editUsernameWithPassword(QStringLiteral("pa\"ss"), QStringLiteral("新名字"));
          },
          "PATCH",
          QStringLiteral("/api/users/@me/username"),
          {},
          "{\"username\":\"新名字\",\"password\":\"pa\\\"ss\"}" },
        { "acceptFriend",
          [](StoatClient &c) { return discardResult(c.acceptFriend(userId)); },
          "PUT",
          userPath + QStringLiteral("/friend"),
          {},
          nullptr },
        { "removeFriend",
          [](StoatClient &c) { return c.removeFriend(userId); },
          "DELETE",
          userPath + QStringLiteral("/friend"),
          {},
          nullptr },
        { "unblockUser",
          [](StoatClient &c) { return discardResult(c.unblockUser(userId)); },
          "DELETE",
          userPath + QStringLiteral("/block"),
          {},
          nullptr },
        { "openDm",
          [](StoatClient &c) { return discardResult(c.openDm(userId)); },
          "GET",
          userPath + QStringLiteral("/dm"),
          {},
          nullptr },
        { "fetchMessages first page",
          [](StoatClient &c) { return discardResult(c.fetchMessages(channelId)); },
          "GET",
          channelPath + QStringLiteral("/messages"),
          { { QStringLiteral("limit"), QStringLiteral("50") } },
          nullptr },
        { "fetchMessages older page",
          [](StoatClient &c) {
              // The message id holds an ampersand and an equals sign. Sent unencoded it would
              // split into before=01H and x=1, giving three query items where the row expects two.
              return discardResult(c.fetchMessages(channelId, QStringLiteral("01H&x=1")));
          },
          "GET",
          channelPath + QStringLiteral("/messages"),
          { { QStringLiteral("limit"), QStringLiteral("50") },
            { QStringLiteral("before"), QStringLiteral("01H&x=1") } },
          nullptr },
        { "sendMessage plain",
          [](StoatClient &c) {
              // The spaces around the text must survive, so the content isn't trimmed. With no
              // replies given the body still has an empty replies array, but no attachments key.
              return discardResult(
                  c.sendMessage(channelId, QStringLiteral(" hi "), QStringLiteral("n-1")));
          },
          "POST",
          channelPath + QStringLiteral("/messages"),
          {},
          R"({"content":" hi ","nonce":"n-1","replies":[]})" },
        { "sendMessage empty attachment list",
          [](StoatClient &c) {
              // An empty attachment list must give the same body shape as no list at all: the
              // attachments key is left out, not sent as an empty array.
              return discardResult(c.sendMessage(channelId, QStringLiteral("x"),
                                                 QStringLiteral("n-2"), QStringList()));
          },
          "POST",
          channelPath + QStringLiteral("/messages"),
          {},
          R"({"content":"x","nonce":"n-2","replies":[]})" },
        { "sendMessage reply and attachments",
          [](StoatClient &c) {
              // A message with attachments may have no text; the content key is still sent, as an
              // empty string and not null. The mention flag must go out as a JSON boolean.
              return discardResult(c.sendMessage(channelId, QString(), QStringLiteral("n-3"),
                                                 { QStringLiteral("f1"), QStringLiteral("f2") },
                                                 Replies { { QStringLiteral("m0"), false } }));
          },
          "POST",
          channelPath + QStringLiteral("/messages"),
          {},
          R"({"content":"","nonce":"n-3","replies":[{"id":"m0","mention":false}],"attachments":["f1","f2"]})" },
        { "editMessage",
          [](StoatClient &c) {
              return c.editMessage(channelId, messageId, QStringLiteral("改过"));
          },
          "PATCH",
          messagePath,
          {},
          R"({"content":"改过"})" },
        { "deleteMessage",
          [](StoatClient &c) { return c.deleteMessage(channelId, messageId); },
          "DELETE",
          messagePath,
          {},
          nullptr },
        { "reactMessage",
          [](StoatClient &c) { return c.reactMessage(channelId, messageId, emoji); },
          "PUT",
          messagePath + QStringLiteral("/reactions/%F0%9F%91%8D%2B%2F"),
          {},
          nullptr },
        { "unreactMessage",
          [](StoatClient &c) { return c.unreactMessage(channelId, messageId, emoji); },
          "DELETE",
          messagePath + QStringLiteral("/reactions/%F0%9F%91%8D%2B%2F"),
          {},
          nullptr },
        { "pinMessage",
          [](StoatClient &c) { return c.pinMessage(channelId, messageId); },
          "POST",
          messagePath + QStringLiteral("/pin"),
          {},
          nullptr },
        { "unpinMessage",
          [](StoatClient &c) { return c.unpinMessage(channelId, messageId); },
          "DELETE",
          messagePath + QStringLiteral("/pin"),
          {},
          nullptr },
        { "fetchPinnedMessages",
          [](StoatClient &c) { return discardResult(c.fetchPinnedMessages(channelId)); },
          "POST",
          channelPath + QStringLiteral("/search"),
          {},
          R"({"pinned":true,"limit":100})" },
        { "searchMessages default limit",
          [](StoatClient &c) {
              // No limit is passed, so the 50 in the expected body is the default of
              // searchMessages. It must be a JSON number, unlike the limit of fetchMessages, which
              // travels as query text.
              return discardResult(c.searchMessages(channelId, QStringLiteral("你好")));
          },
          "POST",
          channelPath + QStringLiteral("/search"),
          {},
          R"({"query":"你好","limit":50,"sort":"Relevance"})" },
        { "searchMessages limit 20",
          [](StoatClient &c) {
              return discardResult(c.searchMessages(channelId, QStringLiteral("q"), 20));
          },
          "POST",
          channelPath + QStringLiteral("/search"),
          {},
          R"({"query":"q","limit":20,"sort":"Relevance"})" },
    };
}

// An answer every reader accepts: a user, a channel, a message id, and an
// object without "messages" (an empty list).
StandinReply acceptedByAll()
{
    // If a reader refused this answer, the row would fail for a reason unrelated to the request it
    // checks. A new operation whose reader needs further fields needs them added here.
    return StandinReply::json({ { "_id", "01HANSWER0000000000000000" },
                                { "username", "x" },
                                { "channel_type", "DirectMessage" } });
}

// Gives the body in a form that can be compared with the literals in requestCases(). Serialising
// the parsed value drops whitespace but keeps key order and value kinds, so the number 50 and the
// string "50" stay different, and so do two objects with their keys in another order.
QString bodyText(const StandinRequest &request)
{
    // Where there is no parsed value, the raw bytes are compared, so a failed comparison shows
    // what was really sent.
    return request.json.is_null() ? QString::fromUtf8(request.body)
                                  : QString::fromStdString(bj::serialize(request.json));
}

// The three operations that read a message list.
QList<std::function<QCoro::Task<QList<StoatMessage>>(StoatClient &)>> listOperations()
{
    // The fixed id c1 needs no encoding, so these calls match the exact routes set in
    // messageLists(). The first is a GET on the messages path; the other two are both a POST to
    // the search path and share one route.
    return {
        [](StoatClient &c) { return c.fetchMessages(QStringLiteral("c1")); },
        [](StoatClient &c) { return c.fetchPinnedMessages(QStringLiteral("c1")); },
        [](StoatClient &c) { return c.searchMessages(QStringLiteral("c1"), QStringLiteral("q")); },
    };
}

// The operations whose answer must be one object.
QList<std::function<QCoro::Task<void>(StoatClient &)>> objectOperations()
{
    // All of these go to paths under /api/users/ and use GET, PUT or DELETE between them.
    // objectAnswers() sets its wildcard routes for just those methods, so an operation added here
    // with another method needs a route there.
    return {
        [](StoatClient &c) { return discardResult(c.fetchSelf()); },
        [](StoatClient &c) { return discardResult(c.fetchUser(QStringLiteral("u1"))); },
        [](StoatClient &c) { return discardResult(c.acceptFriend(QStringLiteral("u1"))); },
        [](StoatClient &c) { return discardResult(c.unblockUser(QStringLiteral("u1"))); },
        [](StoatClient &c) { return discardResult(c.openDm(QStringLiteral("u1"))); },
    };
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with the suffix _data supplies the
// rows for the slot without it. Every row gets its own server and client, so recorded requests,
// routes and tokens never carry over from one row to the next.
class TestStoatClientChat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again for every data row.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        // The server must be running before the client is made, since the client is built with its
        // host. If the start fails, Qt Test skips the test body and m_client stays null.
        QVERIFY(m_server->start());
        m_client = testing::makeStandinClient(m_server->host());
    }

    // Runs after every row, also after a failed one. The client goes first, while the server it
    // talks to still exists.
    void cleanup()
    {
        m_client.reset();
        m_server.reset();
    }

    void requests_data()
    {
        // The column holds an index because a RequestCase, with its std::function, isn't a type
        // registered for test data.
        QTest::addColumn<int>("index");
        const QList<RequestCase> cases = requestCases();
        // The value must be cast: the column is declared as int, and Qt Test checks that each
        // value has exactly the column's type, which qsizetype needn't be.
        for (qsizetype i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << int(i);
    }

    // Each operation's request as the server receives it, with the session
    // token of the client.
    void requests()
    {
        QFETCH(int, index);
        // Copied, not bound by reference, because at() returns a reference into a temporary list
        // that is gone after this statement.
        const RequestCase row = requestCases().at(index);
        // The wildcard answers any path under /api/, so a wrongly encoded path still gets a good
        // answer and fails at the path comparison below, where both strings are shown.
        m_server->route(row.method, QStringLiteral("/api/*"),
                        [](const StandinRequest &) { return acceptedByAll(); });
        m_client->setToken(QStringLiteral("tok-1"));

        awaitTask(row.operation(*m_client));

        const QList<StandinRequest> received = m_server->requests();
        // Exactly one request: a repeated or additional call would fail here. A failed QCOMPARE
        // leaves the function, so constFirst() is never reached on an empty list.
        QCOMPARE(received.size(), 1);
        const StandinRequest &request = received.constFirst();
        QCOMPARE(request.method, row.method);
        QCOMPARE(request.path, row.path);
        // Items are compared as a list, so their order counts. They are split first and decoded
        // after, which keeps an encoded ampersand within its value.
        QCOMPARE(request.query.queryItems(QUrl::FullyDecoded), row.query);
        QCOMPARE(request.header("x-session-token"), QByteArray("tok-1"));
        if (row.body) {
            // Only the start is compared, which leaves room for parameters such as a charset after
            // the media type.
            QVERIFY2(request.header("content-type").startsWith("application/json"),
                     request.header("content-type").constData());
            QCOMPARE(bodyText(request), QString::fromUtf8(row.body));
        } else {
            // No body means zero bytes; even an empty JSON object would fail here.
            QCOMPARE(request.body, QByteArray());
        }
    }

    // Without a token no session header goes out at all.
    void withoutTokenNoSessionHeader()
    {
        m_server->respond("GET", QStringLiteral("/api/users/@me"), acceptedByAll());
        awaitTask(m_client->fetchSelf());
        QCOMPARE(m_server->requests().size(), 1);
        // Asks whether the header is present at all, since one sent with an empty value would be
        // wrong too.
        QVERIFY(!m_server->requests().constFirst().headers.contains("x-session-token"));
    }

    // Each row is one answer and the message ids that all three list operations must read from it.
    // Answers without a usable list give an empty list; only a malformed message object makes the
    // call fail.
    void messageLists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("ids"); // in order; {"!"}: a type error

        const QByteArray jsonType = "application/json";
        // The ids are in descending order to show that the server's order is kept and not sorted.
        QTest::newRow("array") << QByteArray(R"([{"_id":"m2"},{"_id":"m1"}])") << jsonType
                               << QStringList { QStringLiteral("m2"), QStringLiteral("m1") };
        QTest::newRow("object with messages and more")
            << QByteArray(R"({"users":[{"_id":"u"}],"messages":[{"_id":"m3"}],"members":[]})")
            << jsonType << QStringList { QStringLiteral("m3") };
        // Elements that aren't objects are dropped one by one without failing the list: of the six
        // here, 7, "m", null and [] go, leaving m1 and m0 in their order.
        QTest::newRow("non-objects skipped")
            << QByteArray(R"([7,{"_id":"m1"},"m",null,[],{"_id":"m0"}])") << jsonType
            << QStringList { QStringLiteral("m1"), QStringLiteral("m0") };
        QTest::newRow("object without messages")
            << QByteArray(R"({"users":[]})") << jsonType << QStringList();
        QTest::newRow("messages not an array")
            << QByteArray(R"({"messages":{"_id":"m1"}})") << jsonType << QStringList();
        // The bytes are a valid message array, but the content type isn't JSON, so they aren't
        // read as one and the list is empty.
        QTest::newRow("text") << QByteArray("[{\"_id\":\"m1\"}]") << QByteArray("text/plain")
                              << QStringList();
        QTest::newRow("empty JSON answer") << QByteArray() << jsonType << QStringList();
        QTest::newRow("number") << QByteArray("42") << jsonType << QStringList();
        // The second element is an object, so it isn't skipped like a bare number would be. Its
        // numeric id raises JsonTypeError, and the good m1 before it is not returned.
        QTest::newRow("one bad row fails all") << QByteArray(R"([{"_id":"m1"},{"_id":5}])")
                                               << jsonType << QStringList { QStringLiteral("!") };
    }

    // fetchMessages, fetchPinnedMessages and searchMessages read alike.
    void messageLists()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, ids);
        const StandinReply reply = StandinReply::raw(body, contentType);
        m_server->respond("GET", QStringLiteral("/api/channels/c1/messages"), reply);
        m_server->respond("POST", QStringLiteral("/api/channels/c1/search"), reply);

        for (const auto &operation : listOperations()) {
            // The marker stands for a failure and is no real id; it has to be tested before the
            // call, because awaiting a failing task would end the row with an exception.
            if (ids == QStringList { QStringLiteral("!") }) {
                QVERIFY(failureOf<JsonTypeError>(operation(*m_client)));
                continue;
            }
            QStringList got;
            for (const StoatMessage &message : awaitTask(operation(*m_client)))
                got.append(message.id());
            QCOMPARE(got, ids);
        }
    }

    // Covers how the new message's id is read from the answer. A missing or null id, or an empty
    // answer, is still a successful send that merely yields no id; an answer that has content but
    // isn't a JSON object is a type error.
    void sendMessageAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("id"); // null: none; "!": a type error

        const QByteArray jsonType = "application/json";
        QTest::newRow("message") << QByteArray(R"({"_id":"01HNEW","content":"x"})") << jsonType
                                 << 200 << QStringLiteral("01HNEW");
        // A numeric id is accepted here and turned into its decimal digits, whereas the same kind
        // of id within a message list is a type error. The value is too large for 32 bits, so a
        // narrowing conversion would show.
        QTest::newRow("numeric id") << QByteArray(R"({"_id":12345678901234})") << jsonType << 200
                                    << QStringLiteral("12345678901234");
        QTest::newRow("no id") << QByteArray(R"({"content":"x"})") << jsonType << 200 << QString();
        QTest::newRow("null id") << QByteArray(R"({"_id":null})") << jsonType << 200 << QString();
        QTest::newRow("empty JSON") << QByteArray() << jsonType << 200 << QString();
        QTest::newRow("no content") << QByteArray() << QByteArray() << 204 << QString();
        QTest::newRow("array") << QByteArray(R"([{"_id":"x"}])") << jsonType << 200
                               << QStringLiteral("!");
        // Unlike the list operations, which read a text answer as empty, sending treats it as a
        // type error.
        QTest::newRow("text") << QByteArray("ok") << QByteArray("text/plain") << 200
                              << QStringLiteral("!");
    }

    void sendMessageAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QFETCH(QString, id);
        m_server->respond("POST", QStringLiteral("/api/channels/c1/messages"),
                          StandinReply::raw(body, contentType, status));

        // Each call of the lambda starts a new send, and each row takes just one of the two
        // branches, so one message is sent per row.
        auto send = [this] {
            return m_client->sendMessage(QStringLiteral("c1"), QStringLiteral("x"),
                                         QStringLiteral("n"));
        };
        if (id == QLatin1String("!")) {
            QVERIFY(failureOf<JsonTypeError>(send()));
            return;
        }
        const std::optional<QString> got = awaitTask(send());
        // The test is isNull() and not isEmpty(): a default QString in the table means that no id
        // is expected, while an empty but non-null one would mean an id that is present and empty.
        QCOMPARE(got.has_value(), !id.isNull());
        if (got)
            QCOMPARE(*got, id);
    }

    // Each row must make all the operations from objectOperations() fail with JsonTypeError. None
    // is read as a missing or empty result, unlike the empty answers in the list and send tests.
    void objectAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");

        // An array holding a single object isn't unwrapped.
        QTest::newRow("array") << QByteArray(R"([{"_id":"u1"}])") << QByteArray("application/json");
        QTest::newRow("empty JSON") << QByteArray() << QByteArray("application/json");
        QTest::newRow("text") << QByteArray(R"({"_id":"u1"})") << QByteArray("text/plain");
        // The body has both the username of a user and the channel_type of a DM channel, so the
        // numeric id is the one thing wrong for either reader. Here it isn't turned into text as
        // it is for a sent message.
        QTest::newRow("strict field of the wrong kind")
            << QByteArray(R"({"_id":1,"username":"x","channel_type":"DirectMessage"})")
            << QByteArray("application/json");
    }

    // A user or a DM channel must come as an object of the right shape.
    void objectAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // One wildcard route per method covers every path that objectOperations() calls.
        for (const QByteArray &method :
             { QByteArray("GET"), QByteArray("PUT"), QByteArray("DELETE") })
            m_server->respond(method, QStringLiteral("/api/users/*"),
                              StandinReply::raw(body, contentType));

        for (const auto &operation : objectOperations())
            QVERIFY(failureOf<JsonTypeError>(operation(*m_client)));
    }

    void readsUserAndChannel()
    {
        m_server->respond("PUT", QStringLiteral("/api/users/u1/friend"),
                          StandinReply::json(bj::parse(R"({"_id":"u1","username":"阿明",
                              "relationship":"Outgoing","status":{"presence":"Idle"}})")));
        m_server->respond(
            "GET", QStringLiteral("/api/users/u1/dm"),
            StandinReply::json(bj::parse(R"({"_id":"d1","channel_type":"DirectMessage",
                              "recipients":["me","u1"]})")));

        const StoatUser user = awaitTask(m_client->acceptFriend(QStringLiteral("u1")));
        QCOMPARE(user.username(), QStringLiteral("阿明"));
        QCOMPARE(user.relationship(), QStringLiteral("Outgoing"));
        // Presence is read from the nested status object. The expected value is wrapped in
        // std::optional because QCOMPARE wants the same type on both sides.
        QCOMPARE(user.presence(), std::optional<QString>(QStringLiteral("Idle")));

        const StoatChannel dm = awaitTask(m_client->openDm(QStringLiteral("u1")));
        QCOMPARE(dm.id(), QStringLiteral("d1"));
        // The extra parentheses keep the macro from taking the comma between the two ids as one
        // between its own arguments; braces alone don't prevent that.
        QCOMPARE(dm.recipients(), (QStringList { QStringLiteral("me"), QStringLiteral("u1") }));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("contentBlocked");

        // This row and the next share status 422 and differ only in type, so the status alone
        // can't decide whether the content filter refused the message.
        QTest::newRow("content filter") << 422 << QByteArray("ContentBlocked") << true;
        QTest::newRow("other 422") << 422 << QByteArray("FailedValidation") << false;
        QTest::newRow("missing") << 404 << QByteArray("NotFound") << false;
        QTest::newRow("server error") << 500 << QByteArray("InternalError") << false;
    }

    // An error answer reaches the caller with its status and body; the
    // content filter's refusal is told apart from the others.
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(bool, contentBlocked);
        const StandinReply reply = StandinReply::error(status, type.constData());
        m_server->respond("POST", QStringLiteral("/api/channels/c1/messages"), reply);
        m_server->respond("PATCH", QStringLiteral("/api/channels/c1/messages/m1"), reply);

        const std::optional<HttpError> sent = failureOf<HttpError>(
            m_client->sendMessage(QStringLiteral("c1"), QStringLiteral("x"), QStringLiteral("n")));
        const std::optional<HttpError> edited = failureOf<HttpError>(
            m_client->editMessage(QStringLiteral("c1"), QStringLiteral("m1"), QStringLiteral("x")));
        // Sending and editing must report the error alike. The QVERIFY comes first because the
        // lines after it dereference the optional, which is empty if the call failed in another
        // way or not at all.
        for (const std::optional<HttpError> &error : { sent, edited }) {
            QVERIFY(error);
            QCOMPARE(error->kind(), HttpErrorKind::badResponse);
            QCOMPARE(error->statusCode(), std::optional<int>(status));
            // The whole body must come through unchanged; for the 404 row that is
            // {"type":"NotFound"}.
            QCOMPARE(QByteArray::fromStdString(bj::serialize(error->body())),
                     QByteArray(R"({"type":")" + type + R"("})"));
            QCOMPARE(isContentBlocked(*error), contentBlocked);
        }
    }

    // A 401 on a chat operation ends the session and still fails the call.
    void unauthorisedRunsCallback()
    {
        m_server->respond("GET", QStringLiteral("/api/channels/c1/messages"),
                          StandinReply::error(401, "Unauthorized"));
        int calls = 0;
        m_client->setOnUnauthorized([&calls] { ++calls; });
        m_client->setToken(QStringLiteral("stale"));

        const std::optional<HttpError> error
            = failureOf<HttpError>(m_client->fetchMessages(QStringLiteral("c1")));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), std::optional<int>(401));
        // The callback needn't have run by the time the call has failed, so QTRY_COMPARE keeps the
        // event loop going until the count is 1 or its time runs out.
        QTRY_COMPARE(calls, 1);
    }

    // When the connection drops before an answer, the caller still gets an HttpError, but one
    // without a status code. That is how it differs from the error answers in failures(), which
    // always carry one.
    void droppedConnection()
    {
        m_server->respond("DELETE", QStringLiteral("/api/channels/c1/messages/m1/pin"),
                          StandinReply::dropped());
        const std::optional<HttpError> error = failureOf<HttpError>(
            m_client->unpinMessage(QStringLiteral("c1"), QStringLiteral("m1")));
        QVERIFY(error);
        QVERIFY(!error->statusCode());
    }

private:
    // Declared before the client, so that even without cleanup() the client would be destroyed
    // first.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StoatClient> m_client;
};

// Sets up a QCoreApplication, whose event loop the network traffic needs, without requiring a
// display. The .moc include has to follow the class, since a Q_OBJECT class defined in a .cpp file
// gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestStoatClientChat)
#include "tst_stoat_client_chat.moc"
