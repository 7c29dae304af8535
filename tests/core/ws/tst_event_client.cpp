#include "core/models/json_reader.h"
#include "core/ws/event_client.h"
#include "standin_events.h"
#include "standin_server.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QWebSocket>
#include <algorithm>
#include <boost/json.hpp>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using zuvo::EventClient;
using zuvo::EventClientTiming;
using zuvo::EventLinkError;
using zuvo::ReadyData;
using zuvo::WsStatus;
using zuvo::testing::StandinEventLink;
using zuvo::testing::StandinServer;
namespace json = boost::json;

namespace {

const QString kToken = QStringLiteral("secret-token-7f3a9c");

// What one connect() call ended with.
struct Attempt
{
    // Set last, on success and failure alike, so the other fields are settled once it is true.
    bool done = false;
    // Empty when the attempt failed; kind and error are filled in instead.
    std::optional<ReadyData> ready;
    QByteArray readyText;
    std::optional<EventLinkError::Kind> kind;
    QString error;
};

// Token and result are taken by value because the coroutine outlives the call that starts it. A
// reference to the caller's arguments could dangle after the first co_await.
QCoro::Task<void> runConnect(EventClient *client, QString token, std::shared_ptr<Attempt> out)
{
    try {
        zuvo::ReadyFrame frame = co_await client->connect(token);
        // Copied before the next line moves from the frame.
        out->readyText = frame.text;
        out->ready = std::move(frame);
    } catch (const EventLinkError &error) {
        out->kind = error.kind();
        out->error = error.message();
    }
    out->done = true;
}

// The task is dropped, but a QCoro task starts at once and runs on without its handle. What
// happens up to the first suspension, such as the change to connecting, is therefore visible when
// this returns.
std::shared_ptr<Attempt> startConnect(EventClient &client, const QString &token = kToken)
{
    auto attempt = std::make_shared<Attempt>();
    runConnect(&client, token, attempt);
    return attempt;
}

QList<WsStatus> statuses(const QSignalSpy &spy)
{
    QList<WsStatus> list;
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.at(0).value<WsStatus>());
    return list;
}

QList<json::object> eventsOf(const QSignalSpy &spy)
{
    QList<json::object> list;
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.at(0).value<json::object>());
    return list;
}

// A frame without a string type gives a null string instead of being skipped, so positions match
// those of the frames.
QStringList typesOf(const QList<json::object> &frames)
{
    QStringList types;
    for (const json::object &frame : frames) {
        const json::value *type = frame.if_contains("type");
        types.append(type && type->is_string()
                         ? QString::fromStdString(std::string(type->get_string()))
                         : QString());
    }
    return types;
}

// Every log line of the test run, to check that the token never shows.
QStringList g_logLines;
// The handler that was active before the recording one; recordMessage() passes every line on to
// it.
QtMessageHandler g_testHandler = nullptr;

// Forwarding keeps QTest::ignoreMessage() working, since QTest matches messages in its own
// handler.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines.append(message);
    g_testHandler(type, context, message);
}

const QRegularExpression kDroppedFrameLine(QStringLiteral("^\\[WS\\] 丢弃无法解析的帧: .+"));
const QRegularExpression kReadyLine(QStringLiteral("^\\[WS\\] Ready: "));

// Holds the thread pool's work back while it lives: the pool runs one job
// at a time, and this one waits until the end of the scope.
class HeldWorkers
{
public:
    // The semaphore starts at zero, so the job blocks in acquire() and occupies the only thread.
    // Later jobs queue up behind it.
    HeldWorkers()
    {
        m_pool->setMaxThreadCount(1);
        m_pool->start([held = m_held] { held->acquire(); });
    }
    // The job may still be inside acquire() when this object is gone, which is why it holds its
    // own share of the semaphore.
    ~HeldWorkers()
    {
        m_held->release();
        m_pool->setMaxThreadCount(m_size);
    }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

private:
    // The order of these members matters: m_size reads the pool through m_pool, and does so before
    // the constructor body lowers the limit to 1.
    QThreadPool *m_pool = QThreadPool::globalInstance();
    const int m_size = m_pool->maxThreadCount();
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
};

// Users enough for a Ready of megabytes, which takes its time on the wire
// and in the reading.
json::array manyUsers(int count)
{
    // The bios alone make 200 bytes a user, so 20'000 users come to more than 4 MB.
    json::array users;
    for (int i = 0; i < count; ++i)
        users.push_back(json::object { { "_id", "u" + std::to_string(i) },
                                       { "username", "user" + std::to_string(i) },
                                       { "bio", std::string(200, 'b') } });
    return users;
}

} // namespace

class TestEventClient : public QObject
{
    Q_OBJECT

private slots:
    // Installed for the whole run, so lines from all tests are collected.
    void initTestCase() { g_testHandler = qInstallMessageHandler(recordMessage); }

    void cleanupTestCase()
    {
        // The old handler returns first, so reporting a failure below does not append to the list
        // being read.
        qInstallMessageHandler(g_testHandler);
        for (const QString &line : std::as_const(g_logLines))
            QVERIFY2(!line.contains(kToken), qPrintable(line));
    }

    // A fresh link also brings a fresh Ready frame, so what applyPatch() changed in one test does
    // not reach the next.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_link = std::make_unique<StandinEventLink>(*m_server);
        // Milliseconds, shared with the clock function that fastTiming() hands to the client;
        // adding to it lets time pass for the client.
        m_clock = std::make_shared<qint64>(1'000'000);
    }

    void cleanup()
    {
        // Taken down in reverse order of creation: the client goes while its server still stands,
        // and the link before the server it was built on.
        m_client.reset();
        m_link.reset();
        m_server.reset();
    }

    void authenticatesOnOpenAndHandsOverReady()
    {
        EventClient &client = makeClient();
        QSignalSpy status(&client, &EventClient::status);
        QSignalSpy events(&client, &EventClient::events);
        QCOMPARE(client.currentStatus(), WsStatus::disconnected);

        // Besides silencing the line, this fails the test if the line never comes, so it also
        // checks the counts.
        QTest::ignoreMessage(QtDebugMsg, "[WS] Ready: servers=1 channels=3 users=2");
        auto attempt = startConnect(client);
        // No event loop has run yet: connecting is published within the call itself.
        QCOMPARE(client.currentStatus(), WsStatus::connecting);
        QTRY_VERIFY(attempt->done);
        QVERIFY2(attempt->ready, qPrintable(attempt->error));

        // The first and only frame so far is the authentication, exactly so.
        QCOMPARE(m_server->receivedFrames(),
                 QStringList {
                     QStringLiteral(R"({"type":"Authenticate","token":"secret-token-7f3a9c"})") });

        const json::object frame = zuvo::testing::sampleReadyFrame();
        const ReadyData &ready = *attempt->ready;
        QCOMPARE(ready.users.size(), 2);
        QCOMPARE(ready.users.at(0), frame.at("users").at(0).as_object());
        QCOMPARE(ready.servers.size(), 1);
        QCOMPARE(ready.channels.size(), 3);
        QCOMPARE(ready.channels.at(2), frame.at("channels").at(2).as_object());
        // The number among the members is left out, the objects keep their order.
        QCOMPARE(ready.members.size(), 2);
        // Index 1 in the result is index 2 in the frame, because the number between them was
        // skipped.
        QCOMPARE(ready.members.at(1), frame.at("members").at(2).as_object());

        QCOMPARE(statuses(status), (QList<WsStatus> { WsStatus::connecting, WsStatus::connected }));
        QCOMPARE(client.currentStatus(), WsStatus::connected);
        // "Authenticated" came before Ready and was dropped; the Ready became
        // the snapshot and is not offered as an event. The next frame is.
        m_link->send({ { "type", "UserUpdate" }, { "id", "u1" } });
        QTRY_COMPARE(typesOf(eventsOf(events)), QStringList { QStringLiteral("UserUpdate") });
    }

    void readyFrameVariants_data()
    {
        QTest::addColumn<QByteArray>("patch"); // merged into the sample Ready frame
        QTest::addColumn<QByteArray>("logLine");
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("members");

        // "remove" makes applyPatch() erase the key. A missing list and a null one are both logged
        // as null and read as empty.
        QTest::newRow("users missing")
            << QByteArray(R"({"users": "remove"})")
            << QByteArray("[WS] Ready: servers=1 channels=3 users=null") << 0 << 2;
        QTest::newRow("users null")
            << QByteArray(R"({"users": null})")
            << QByteArray("[WS] Ready: servers=1 channels=3 users=null") << 0 << 2;
        // Of these five entries only the third is an object, hence one member.
        QTest::newRow("members of mixed kinds")
            << QByteArray(
                   R"({"members": [1, "x", {"_id": {"server": "s", "user": "u"}}, null, []]})")
            << QByteArray("[WS] Ready: servers=1 channels=3 users=2") << 2 << 1;
    }

    void readyFrameVariants()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QByteArray, logLine);
        QFETCH(int, users);
        QFETCH(int, members);
        // Patched before connecting, since the link sends its Ready in answer to the
        // authentication.
        applyPatch(json::parse(patch.toStdString()).as_object());

        EventClient &client = makeClient();
        QTest::ignoreMessage(QtDebugMsg, logLine.constData());
        auto attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QVERIFY2(attempt->ready, qPrintable(attempt->error));
        QCOMPARE(attempt->ready->users.size(), users);
        QCOMPARE(attempt->ready->members.size(), members);
    }

    void unreadableReadyFailsAttempt()
    {
        // An object where a list belongs. Unlike a missing or null list, which reads as empty,
        // this makes the Ready unreadable.
        applyPatch({ { "servers", json::object { { "a", 1 } } } });
        EventClient &client = makeClient();
        QSignalSpy events(&client, &EventClient::events);
        // The line is logged although the attempt then fails; servers counts as null because it is
        // not a list.
        QTest::ignoreMessage(QtDebugMsg, "[WS] Ready: servers=null channels=3 users=2");
        auto attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::badReady);
        QCOMPARE(client.currentStatus(), WsStatus::disconnected);
        // The server learns of the close later than the client, so its count is polled.
        QTRY_COMPARE(m_server->webSocketsClosed(), 1);
        QVERIFY(events.isEmpty());
    }

    void attemptFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");

        // An empty message means that the text is not compared.
        QTest::newRow("no Ready in time")
            << QStringLiteral("silent") << int(EventLinkError::Kind::timedOut) << QString();
        QTest::newRow("Error frame")
            << QStringLiteral("refuse") << int(EventLinkError::Kind::refused)
            << QStringLiteral("服务端拒绝建立实时连接");
        QTest::newRow("closed before Ready")
            << QStringLiteral("close") << int(EventLinkError::Kind::closedBeforeReady)
            << QStringLiteral("连接在 Ready 前关闭");
    }

    void attemptFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(int, kind);
        QFETCH(QString, message);

        // The link stays open but no Ready comes, so only the timeout can end the attempt.
        if (scenario == QLatin1String("silent"))
            m_link->answerAuthenticate = false;
        // The client still sends kToken, which no longer matches, and the link answers with an
        // Error frame.
        if (scenario == QLatin1String("refuse"))
            m_link->acceptedToken = QStringLiteral("another-token");
        // The server closes on the first text it receives. That is the authentication, so the
        // socket was open but no Ready has been sent.
        if (scenario == QLatin1String("close")) {
            m_link->answerAuthenticate = false;
            connect(m_server.get(), &StandinServer::webSocketTextReceived, m_server.get(),
                    [this] { m_server->closeWebSockets(); });
        }

        EventClientTiming timing = fastTiming();
        // Shortened from 5 s so that the silent case ends quickly.
        timing.readyTimeout = 300ms;
        EventClient &client = makeClient(timing);
        QSignalSpy status(&client, &EventClient::status);
        QSignalSpy events(&client, &EventClient::events);

        auto attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QVERIFY(!attempt->ready);
        // Compared as int because the table carries the kind as an int.
        QCOMPARE(int(*attempt->kind), kind);
        if (!message.isEmpty())
            QCOMPARE(attempt->error, message);
        QCOMPARE(statuses(status),
                 (QList<WsStatus> { WsStatus::connecting, WsStatus::disconnected }));
        QTRY_COMPARE(m_server->webSocketsClosed(), 1);
        QVERIFY(events.isEmpty());
        // The link never reconnects by itself.
        QTest::qWait(50);
        // Still the one socket of the attempt after the wait.
        QCOMPARE(m_server->webSocketsOpened(), 1);
    }

    void certificateRule_data()
    {
        QTest::addColumn<QByteArray>("pin");
        // As long as a SHA-256 digest in hex, but not the digest of the server's certificate.
        QTest::newRow("other digest") << QByteArray(64, 'b');
        QTest::newRow("no pin") << QByteArray();
    }

    void certificateRule()
    {
        QFETCH(QByteArray, pin);
        m_client = std::make_unique<EventClient>(instance(), pin, fastTiming());
        auto attempt = startConnect(*m_client);
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::socketError);
        QCOMPARE(m_client->currentStatus(), WsStatus::disconnected);
        // The attempt fails before the WebSocket upgrade, so no frame carries the token to the
        // server.
        QCOMPARE(m_server->webSocketsOpened(), 0);
        QVERIFY(m_server->receivedFrames().isEmpty());
    }

    void unreachableServerIsSocketError()
    {
        // Taken while the server lives, because instance() asks it for the host. After the reset
        // nothing listens at that address.
        const zuvo::InstanceConfig config = instance();
        m_server.reset();
        m_client = std::make_unique<EventClient>(config, StandinServer::certificateSha256(),
                                                 fastTiming());
        auto attempt = startConnect(*m_client);
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::socketError);
        QCOMPARE(m_client->currentStatus(), WsStatus::disconnected);
    }

    void newerConnectCancelsOlderAttempt()
    {
        EventClient &client = makeClient();
        QSignalSpy status(&client, &EventClient::status);
        // Both calls are made before the event loop runs again, so the first attempt is replaced
        // before its socket can open.
        auto first = startConnect(client, QStringLiteral("first-token"));
        auto second = startConnect(client);
        QTRY_VERIFY(first->done && second->done);

        QCOMPARE(first->kind, EventLinkError::Kind::cancelled);
        QCOMPARE(first->error, QStringLiteral("连接已取消"));
        QVERIFY2(second->ready, qPrintable(second->error));
        // One connecting for two calls: replacing an attempt publishes neither a disconnected nor
        // a second connecting.
        QCOMPARE(statuses(status), (QList<WsStatus> { WsStatus::connecting, WsStatus::connected }));
        QCOMPARE(client.currentStatus(), WsStatus::connected);
        // Only the second socket authenticated; the first was never used.
        QCOMPARE(m_link->received("Authenticate").size(), 1);
        QCOMPARE(m_link->received("Authenticate").at(0).at("token").as_string(),
                 kToken.toStdString());
        // Polled, as the replaced socket may take a moment to disappear on the server.
        QTRY_COMPARE(m_server->webSockets().size(), 1);
    }

    void reconnectWhileConnectedReplacesSocket()
    {
        EventClient &client = connectedClient();
        // Created after the first connection, so it records only what the second connect()
        // publishes. No disconnected appears between the two.
        QSignalSpy status(&client, &EventClient::status);
        auto again = startConnect(client);
        QTRY_VERIFY(again->done);
        QVERIFY(again->ready);
        QCOMPARE(statuses(status), (QList<WsStatus> { WsStatus::connecting, WsStatus::connected }));
        QCOMPARE(m_server->webSocketsOpened(), 2);
        QTRY_COMPARE(m_server->webSocketsClosed(), 1);
    }

    void disconnectEndsLinkAndPendingAttempt()
    {
        m_link->answerAuthenticate = false;
        EventClient &client = makeClient();
        QSignalSpy status(&client, &EventClient::status);
        auto attempt = startConnect(client);
        // Once the authentication has arrived the socket is open, and with no answer coming the
        // attempt stays pending.
        QTRY_COMPARE(m_link->received("Authenticate").size(), 1);

        client.disconnect();
        // The status changes within the call, while the attempt may need the event loop to finish.
        QCOMPARE(client.currentStatus(), WsStatus::disconnected);
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::cancelled);
        QTRY_COMPARE(m_server->webSocketsClosed(), 1);

        // Already disconnected: nothing more is published.
        client.disconnect();
        QCOMPARE(statuses(status),
                 (QList<WsStatus> { WsStatus::connecting, WsStatus::disconnected }));
    }

    void destroyedDuringAttempt()
    {
        m_link->answerAuthenticate = false;
        EventClient &client = makeClient();
        auto attempt = startConnect(client);
        QTRY_COMPARE(m_link->received("Authenticate").size(), 1);
        // The coroutine still has to end after this. It writes into the shared Attempt, so it
        // needs nothing of the destroyed client for that.
        m_client.reset();
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::cancelled);
    }

    void eventsPublishedInOrderWhileConnected()
    {
        EventClient &client = connectedClient();
        QSignalSpy events(&client, &EventClient::events);
        const json::object message { { "type", "Message" },
                                     { "_id", "m1" },
                                     { "content", "你好" } };
        // Seven frames go out and six events are expected. The last one is ChannelStartTyping, so
        // once it has arrived a published Pong would have shown up before it.
        m_link->send(message);
        m_link->send({ { "type", "Pong" }, { "data", 1 } });
        m_link->send({ { "type", "Error" }, { "error", "InternalError" } });
        m_link->send({ { "type", "Logout" } });
        m_link->send(message);
        m_link->send(zuvo::testing::sampleReadyFrame());
        m_link->send({ { "type", "ChannelStartTyping" }, { "id", "c1" }, { "user", "u1" } });

        // Pong never reaches listeners; equal events both do; an Error or a
        // second Ready after Ready is an event like any other.
        QTRY_COMPARE(events.size(), 6);
        const QList<json::object> received = eventsOf(events);
        QCOMPARE(typesOf(received),
                 (QStringList { QStringLiteral("Message"), QStringLiteral("Error"),
                                QStringLiteral("Logout"), QStringLiteral("Message"),
                                QStringLiteral("Ready"), QStringLiteral("ChannelStartTyping") }));
        QCOMPARE(received.at(0), message);
        QCOMPARE(received.at(3), message);
        QCOMPARE(client.currentStatus(), WsStatus::connected);
        // The second Ready led to no new socket.
        QCOMPARE(m_server->webSockets().size(), 1);
    }

    void linkLostAfterReady()
    {
        EventClient &client = connectedClient(fastTiming(80ms));
        QSignalSpy status(&client, &EventClient::status);
        QSignalSpy events(&client, &EventClient::events);
        m_server->closeWebSockets();
        QTRY_COMPARE(statuses(status), QList<WsStatus> { WsStatus::disconnected });
        // No pings on a lost link, and no reconnection.
        const int pings = m_link->received("Ping").size();
        // About three ping intervals of 80 ms, long enough for a leftover timer to show itself.
        QTest::qWait(250);
        QCOMPARE(m_link->received("Ping").size(), pings);
        QCOMPARE(m_server->webSocketsOpened(), 1);
        QVERIFY(events.isEmpty());
    }

    // A message longer than the link takes closes it: a Ready fails the
    // attempt, an event after Ready ends the connection unseen.
    void oversizedMessagesCloseTheLink()
    {
        constexpr quint64 limit = 64 * 1024;
        // The content alone is as long as the limit, so the JSON around it takes the frame over.
        const json::object big { { "type", "Message" }, { "content", std::string(limit, 'x') } };

        // Puts the oversized object inside the Ready, so the limit is hit before the attempt
        // succeeds.
        applyPatch({ { "users", json::array { big } } });
        EventClient &refused = makeClient();
        refused.setMaxMessageBytes(limit);
        auto attempt = startConnect(refused);
        QTRY_VERIFY(attempt->done);
        QVERIFY(!attempt->ready);
        QCOMPARE(attempt->kind, EventLinkError::Kind::closedBeforeReady);
        QCOMPARE(refused.currentStatus(), WsStatus::disconnected);

        // Without this the second client's Ready would be too long as well and the event case
        // would never be reached.
        applyPatch({ { "users", json::array {} } });
        // Destroys the first client; the reference refused must not be used from here on.
        m_client.reset();
        EventClient &client = makeClient();
        client.setMaxMessageBytes(limit);
        attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QVERIFY(attempt->ready);
        QSignalSpy events(&client, &EventClient::events);
        m_link->send(big);
        QTRY_COMPARE(client.currentStatus(), WsStatus::disconnected);
        QVERIFY(events.isEmpty());
    }

    void sendOnlyWhileConnected()
    {
        m_link->answerAuthenticate = false;
        EventClient &client = makeClient();
        const json::object typing { { "type", "BeginTyping" },
                                    { "channel", "01HCHANGENERAL00000000000" } };
        client.send(typing); // disconnected
        auto attempt = startConnect(client);
        QTRY_COMPARE(m_link->received("Authenticate").size(), 1);
        client.send(typing); // connecting
        // Sent by hand, since the link was told not to answer the authentication.
        m_link->send(zuvo::testing::sampleReadyFrame());
        QTRY_VERIFY(attempt->done);
        QVERIFY(attempt->ready);

        client.send(typing);
        QTRY_COMPARE(m_link->received("BeginTyping").size(), 1);
        QCOMPARE(m_link->received("BeginTyping").at(0), typing);
        // The authentication and one BeginTyping. The two sent earlier were dropped, not kept for
        // later.
        QCOMPARE(m_link->received().size(), 2);
    }

    void pingsFollowReadyAtTheInterval()
    {
        EventClient &client = connectedClient(fastTiming(150ms));
        // Connecting sends no ping; the first one comes a full interval later.
        QVERIFY(m_link->received("Ping").isEmpty());
        QTRY_COMPARE(m_link->received("Ping").size(), 2);

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        client.pingNow();
        QTRY_COMPARE(m_link->received("Ping").size(), 3);
        // The time in data comes from the system clock, not from the hand-driven one: that one
        // stands near 1'000'000 and would fall far below the reading taken before.
        const json::object ping = m_link->received("Ping").constLast();
        QCOMPARE(ping.size(), std::size_t(2));
        QVERIFY(ping.at("data").is_int64());
        QVERIFY(ping.at("data").as_int64() >= before);
        QVERIFY(ping.at("data").as_int64() <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(client.currentStatus(), WsStatus::connected);
    }

    void pongCheck_data()
    {
        QTest::addColumn<bool>("pong");
        QTest::addColumn<bool>("otherFrame");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("answered by Pong") << true << false << false;
        QTest::newRow("any frame within the wait") << false << true << false;
        // Neither a Pong nor another frame arrives, so this is the one case in which the link is
        // dropped.
        QTest::newRow("silence") << false << false << true;
    }

    void pongCheck()
    {
        QFETCH(bool, pong);
        QFETCH(bool, otherFrame);
        QFETCH(bool, dropped);
        // The same 400 ms are waited on a real timer and compared on the clock the test moves, so
        // a case must serve both.
        constexpr qint64 wait = 400; // pong wait, real and on the hand-driven clock

        m_link->answerPings = pong;
        EventClientTiming timing = fastTiming();
        timing.pongTimeout = std::chrono::milliseconds(wait);
        EventClient &client = connectedClient(timing);
        QSignalSpy status(&client, &EventClient::status);
        QSignalSpy events(&client, &EventClient::events);

        client.pingNow();
        QTRY_COMPARE(m_link->received("Ping").size(), 1);
        if (pong) {
            // The marker comes after the Pong; then a cancelled check would
            // find the link silent for twice the wait.
            m_link->send({ { "type", "Marker" } });
            QTRY_COMPARE(events.size(), 1);
            *m_clock += 2 * wait;
        } else if (otherFrame) {
            *m_clock += wait * 8 / 10;
            // Arrives with the clock 320 past the ping; 200 more follow. That is 520 since the
            // ping, beyond the wait, but only 200 since this frame, so the link must survive.
            m_link->send({ { "type", "Marker" } });
            QTRY_COMPARE(events.size(), 1);
            *m_clock += wait / 2;
        } else {
            *m_clock += wait;
        }

        // Here the clock has moved by exactly the wait, 400, which already counts as too long.
        if (dropped) {
            QTest::ignoreMessage(QtDebugMsg, "[WS] Pong 超时，判定连接已失效，主动断开以触发重连");
            QTRY_COMPARE(statuses(status), QList<WsStatus> { WsStatus::disconnected });
            QTRY_COMPARE(m_server->webSocketsClosed(), 1);
        } else {
            // 600 ms of real time, so a check due after 400 ms has had its turn before the link is
            // found open.
            QTest::qWait(int(wait * 3 / 2));
            QVERIFY(status.isEmpty());
            QCOMPARE(m_server->webSocketsClosed(), 0);
        }
    }

    void staleAfterSilence()
    {
        EventClient &client = makeClient();
        *m_clock += 100'000;
        QVERIFY(!client.isStale()); // disconnected: never stale
        auto attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QVERIFY(attempt->ready);
        // The clock has not moved since the Ready, so the 100'000 that passed before connecting do
        // not count.
        QVERIFY(!client.isStale());

        *m_clock += 45'000;
        // Exactly 45'000 ms of silence is still accepted; one more is stale. fastTiming() does not
        // set this limit.
        QVERIFY(!client.isStale());
        *m_clock += 1;
        QVERIFY(client.isStale());

        // Even a frame that cannot be read is a sign of life.
        QSignalSpy events(&client, &EventClient::events);
        QTest::ignoreMessage(QtDebugMsg, kDroppedFrameLine);
        // The byte 0xff never occurs in UTF-8, so the frame is dropped, yet its arrival restarts
        // the silence.
        m_link->sendBinary(QByteArray("{\"type\":\"\xff\"}"));
        QTRY_VERIFY(!client.isStale());
        QVERIFY(events.isEmpty());

        client.disconnect();
        *m_clock += 100'000;
        // After a disconnect the silence no longer counts, however long it lasts.
        QVERIFY(!client.isStale());
    }

    void unreadableFramesDropped_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("bytes");

        // Broken UTF-8 has to go as a binary frame, because a text frame is built from a QString
        // and could not carry these bytes.
        QTest::newRow("invalid byte") << true << QByteArray("{\"type\":\"A\xff\"}");
        // The bytes c0 af are a two-byte form of "/", which UTF-8 allows only as one byte.
        QTest::newRow("overlong encoding") << true << QByteArray("{\"type\":\"\xc0\xaf\"}");
        // These three bytes would decode to U+D800, half of a surrogate pair.
        QTest::newRow("encoded surrogate") << true << QByteArray("{\"type\":\"\xed\xa0\x80\"}");
        // The JSON is complete before the broken bytes start, so the frame has to be checked to
        // its end.
        QTest::newRow("cut-off sequence") << true << QByteArray("{\"type\":\"X\"}\xe4\xb8");
        QTest::newRow("malformed JSON") << false << QByteArray("{\"type\":");
        QTest::newRow("JSON array") << false << QByteArray("[{\"type\":\"Message\"}]");
        QTest::newRow("JSON number") << true << QByteArray("42");
        QTest::newRow("JSON text") << false << QByteArray("\"Message\"");
    }

    void unreadableFramesDropped()
    {
        QFETCH(bool, binary);
        QFETCH(QByteArray, bytes);
        EventClient &client = connectedClient();
        QSignalSpy events(&client, &EventClient::events);

        QTest::ignoreMessage(QtDebugMsg, kDroppedFrameLine);
        if (binary)
            m_link->sendBinary(bytes);
        else
            m_link->sendText(QString::fromUtf8(bytes));
        // A readable frame after it arrives alone: the link stays up.
        m_link->sendBinary(
            QByteArray("{\"type\":\"Message\",\"content\":\"\xe4\xbd\xa0\xe5\xa5\xbd\"}"));
        QTRY_COMPARE(events.size(), 1);
        // The escaped bytes of the frame are the UTF-8 form of this text, so they also show that
        // binary frames are read as UTF-8.
        QCOMPARE(eventsOf(events).at(0).at("content").as_string(), "你好");
        QCOMPARE(client.currentStatus(), WsStatus::connected);
    }

    // Frames sent right behind the Ready arrive while it is still being read;
    // they are published after it, in order, and the Ready's text is the
    // frame as sent.
    void framesBehindReadyKeepTheirOrder_data()
    {
        QTest::addColumn<int>("users");
        QTest::newRow("small Ready") << 2;
        QTest::newRow("large Ready") << 20'000;
    }
    void framesBehindReadyKeepTheirOrder()
    {
        QFETCH(int, users);
        // The sample frame already holds two users, so the small case needs no patch.
        if (users > 2)
            applyPatch({ { "users", manyUsers(users) } });
        // Numbered from 0 to 4, so a swapped or lost frame is seen below.
        for (int i = 0; i < 5; ++i)
            m_link->afterReady.append({ { "type", "Marker" }, { "n", i } });
        EventClient &client = makeClient();
        QList<json::object> events;
        QList<WsStatus> statusAtEvent;
        // A plain connection instead of a spy, because the client's status has to be read at the
        // moment each event arrives.
        connect(&client, &EventClient::events, this, [&](const json::object &event) {
            events.append(event);
            statusAtEvent.append(client.currentStatus());
        });

        QTest::ignoreMessage(QtDebugMsg, kReadyLine);
        auto attempt = startConnect(client);
        QTRY_VERIFY(attempt->done);
        QVERIFY2(attempt->ready, qPrintable(attempt->error));
        QCOMPARE(attempt->ready->users.size(), users);
        // Compared byte for byte with the frame after patching, so text rebuilt from parsed data
        // would pass only if it came out identical.
        QCOMPARE(attempt->readyText, zuvo::testing::frameText(m_link->readyFrame).toUtf8());
        QTRY_COMPARE(events.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(events.at(i).at("n").as_int64(), i);
        QCOMPARE(statusAtEvent, QList<WsStatus>(5, WsStatus::connected));
    }

    // A newer connect(), a disconnect() or the client's end while the socket
    // thread is still opening the socket or receiving a large Ready: the
    // attempt fails as cancelled, nothing of it is published, and the socket
    // closes.
    void endedWhileTheSocketIsBusy_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("how");
        // Two moments and three ways to end give six rows, named like "destroy during Ready".
        for (const QString &when : { QStringLiteral("handshake"), QStringLiteral("Ready") })
            for (const QString &how : { QStringLiteral("connect"), QStringLiteral("disconnect"),
                                        QStringLiteral("destroy") })
                QTest::newRow(QStringLiteral("%1 during %2").arg(how, when).toUtf8())
                    << when << how;
    }
    void endedWhileTheSocketIsBusy()
    {
        QFETCH(QString, when);
        QFETCH(QString, how);
        applyPatch({ { "users", manyUsers(20'000) } });
        EventClient &client = makeClient();
        // Hides the helper statuses() within this test.
        QList<WsStatus> statuses;
        int events = 0;
        connect(&client, &EventClient::status, this,
                [&](WsStatus status) { statuses.append(status); });
        connect(&client, &EventClient::events, this, [&] { ++events; });
        std::shared_ptr<Attempt> newer;
        // After "destroy" the reference client dangles, so the checks below touch it only in the
        // "disconnect" case.
        const auto end = [&] {
            if (how == QLatin1String("connect"))
                newer = startConnect(client);
            else if (how == QLatin1String("disconnect"))
                client.disconnect();
            else
                m_client.reset();
        };
        // Only the newer attempt gets as far as reading a Ready, so only "connect" expects the
        // line.
        if (how == QLatin1String("connect"))
            QTest::ignoreMessage(QtDebugMsg, kReadyLine);

        // Single shot matters for "connect": the newer socket makes the server signal again, and a
        // second run of end() would cancel the newer attempt too.
        if (when == QLatin1String("handshake")) {
            // The server has upgraded the socket; the client has not yet
            // seen the answer on its own thread.
            connect(m_server.get(), &StandinServer::webSocketConnected, this, end,
                    Qt::SingleShotConnection);
        }
        auto attempt = startConnect(client);
        if (when == QLatin1String("Ready")) {
            // Ended once the server has written the Ready out, while the
            // socket thread reads it or it waits for the held worker.
            HeldWorkers held;
            // An empty write buffer after the authentication means that the Ready has left the
            // server's socket, though the client cannot have finished with it while the worker is
            // held.
            QVERIFY(QTest::qWaitFor([&] {
                const QList<QWebSocket *> sockets = m_server->webSockets();
                return !m_link->received("Authenticate").isEmpty() && !sockets.isEmpty()
                    && sockets.constFirst()->bytesToWrite() == 0;
            }));
            // Still inside the scope of held, so the attempt ends before the worker is free to go
            // on.
            end();
        }
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->kind, EventLinkError::Kind::cancelled);

        if (how == QLatin1String("connect")) {
            QTRY_VERIFY(newer->done);
            QVERIFY2(newer->ready, qPrintable(newer->error));
            QCOMPARE(newer->ready->users.size(), 20'000);
            // Both moments give the same two states: the change of attempts does not show in the
            // status.
            QCOMPARE(statuses, (QList<WsStatus> { WsStatus::connecting, WsStatus::connected }));
            // The cancelled socket is closed, and the one left open belongs to the newer attempt.
            QTRY_COMPARE(m_server->webSocketsClosed(), 1);
            QCOMPARE(m_server->webSockets().size(), 1);
        } else {
            QTRY_COMPARE(m_server->webSocketsClosed(), 1);
        }
        if (how == QLatin1String("disconnect")) {
            // Whatever was still on its way is dropped unseen.
            QTest::qWait(100);
            QCOMPARE(statuses, (QList<WsStatus> { WsStatus::connecting, WsStatus::disconnected }));
            QCOMPARE(client.currentStatus(), WsStatus::disconnected);
        }
        QCOMPARE(events, 0);
        // A socket ended during the handshake never authenticates, so the single frame under
        // "connect" comes from the newer one.
        if (when == QLatin1String("handshake"))
            QCOMPARE(m_link->received("Authenticate").size(),
                     how == QLatin1String("connect") ? 1 : 0);
    }

    void readyDataReading()
    {
        const json::object frame = zuvo::testing::sampleReadyFrame();
        const ReadyData ready = ReadyData::fromJson(frame);
        QCOMPARE(ready.users.size(), qsizetype(frame.at("users").as_array().size()));
        // Members that are not objects are skipped.
        const json::array &members = frame.at("members").as_array();
        QCOMPARE(ready.members.size(),
                 qsizetype(std::count_if(members.begin(), members.end(),
                                         [](const json::value &v) { return v.is_object(); })));
        // Lists missing from the frame are read as empty, which equals a default ReadyData.
        QCOMPARE(ReadyData::fromJson({}), ReadyData());
        // A list of the wrong type throws instead, in line with the failed attempt in
        // unreadableReadyFailsAttempt().
        QVERIFY_THROWS_EXCEPTION(zuvo::JsonTypeError,
                                 ReadyData::fromJson({ { "members", "none" } }));
    }

private:
    // Needs a running server, as the host comes from it.
    zuvo::InstanceConfig instance() const { return zuvo::InstanceConfig(m_server->host()); }

    // Long waits unless a test shortens them, on the hand-driven clock.
    EventClientTiming fastTiming(std::chrono::milliseconds pingInterval = 1h) const
    {
        EventClientTiming timing;
        timing.readyTimeout = 5s;
        timing.pingInterval = pingInterval;
        // An hour keeps the pong check out of tests that do not ask for it, as the default
        // interval does for pings.
        timing.pongTimeout = 1h;
        // Holds a share of the clock, so the function stays valid as long as the client keeps it
        // and sees each step the test makes.
        timing.clock = [clock = m_clock] {
            return *clock;
        };
        return timing;
    }

    EventClient &makeClient(std::optional<EventClientTiming> timing = std::nullopt)
    {
        // Replaces and destroys any earlier client, so references from a former call dangle
        // afterwards.
        m_client = std::make_unique<EventClient>(instance(), StandinServer::certificateSha256(),
                                                 timing ? *timing : fastTiming());
        return *m_client;
    }

    EventClient &connectedClient(std::optional<EventClientTiming> timing = std::nullopt)
    {
        EventClient &client = makeClient(timing);
        auto attempt = startConnect(client);
        // QTRY_VERIFY returns without a value when it fails, which this function cannot do; the
        // lambda gives it a void function to leave.
        [&] {
            QTRY_VERIFY(attempt->done);
        }();
        // Reached without a Ready after a failure or a timeout. The caller expects a connected
        // client, so the run is aborted.
        if (!attempt->ready)
            qFatal("connect failed: %s", qPrintable(attempt->error));
        return client;
    }

    void applyPatch(const json::object &patch)
    {
        // Each member replaces the one of the same name in the Ready frame, and the string
        // "remove" erases it. With {"users": null} the key stays and holds null.
        for (const auto &member : patch) {
            if (member.value() == "remove")
                m_link->readyFrame.erase(member.key());
            else
                m_link->readyFrame[member.key()] = member.value();
        }
    }

    // Members are destroyed from the last to the first, so without cleanup() the client would
    // still go before the link and the server.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinEventLink> m_link;
    std::unique_ptr<EventClient> m_client;
    std::shared_ptr<qint64> m_clock;
};

// No window is needed: the sockets and timers run on a core application.
QTEST_GUILESS_MAIN(TestEventClient)
#include "tst_event_client.moc"
