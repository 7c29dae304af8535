#include "await_task.h"
#include "config/instance_config.h"
#include "core/api/http_error.h"
#include "core/api/stoat_client.h"
#include "core/ws/event_client.h"
#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_demo_arrivals.h"
#include "standin_server.h"
#include "standin_session.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <boost/json.hpp>
#include <memory>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::DemoServer;
using zuvo::testing::StandinServer;
namespace json = boost::json;

namespace {

// An absent key and a value that is not a string both give an empty text, so a comparison fails
// with a readable message instead of an exception from at().
QString textOf(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// Random for each call, so the sends of a test don't share a nonce and an echo can be matched to
// its own send.
QString newNonce()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// One event link of the demo account and the events it published, Ready
// left out.
struct Link
{
    // The handler is connected here, before a test can call connect(), so no event of the new
    // connection is missed. It captures `this`, which stays valid because the EventClient member,
    // a QObject, keeps a Link from being copied or moved.
    explicit Link(const StandinServer &server)
        : client(InstanceConfig(server.host()), StandinServer::certificateSha256())
    {
        QObject::connect(&client, &EventClient::events, &client, [this](const json::object &event) {
            if (textOf(event, "type") != QLatin1String("Ready"))
                events.append(event);
        });
    }

    // The types in order of arrival. Tests compare the whole list, so an extra, missing or
    // misplaced event fails them as well as a wrong one.
    QStringList types() const
    {
        QStringList list;
        for (const json::object &event : events)
            list.append(textOf(event, "type"));
        return list;
    }

    EventClient client;
    // Grows whenever the event loop runs. An append may move the elements, so finish with a
    // reference to one before the next awaitTask() or QTRY_ check.
    QList<json::object> events;
};

} // namespace

// What tools/devserver serves beyond signing in: the history of the Ready
// snapshot's channels, and the live events of the chat.
class TestDemoServer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so changes such as a left
    // space or a revoked token don't reach the next test. A failed check here skips the test
    // function.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_demo = std::make_unique<DemoServer>(*m_server);
        m_client = std::make_unique<StoatClient>(InstanceConfig(m_server->host()),
                                                 StandinServer::certificateSha256(),
                                                 StoatClient::Timings {});
        const auto account = zuvo::testing::demoCredentials();
        // The login leaves its token in m_client; the links take it from there to authenticate as
        // the same account.
        awaitTask(m_client->login(account.email, account.password));
        QVERIFY(m_client->token());
    }

    // The reverse of the order in init(): the demo was built on the server and the client talks to
    // it, so the server goes last.
    void cleanup()
    {
        m_client.reset();
        m_demo.reset();
        m_server.reset();
    }

    // Takes one Ready snapshot and holds the newest page of each text channel against it: authors,
    // mentioned users and users who reacted must be among its users.
    void readyChannelsHaveConsistentHistory()
    {
        Link link(*m_server);
        const ReadyData ready = awaitTask(link.client.connect(*m_client->token()));
        QStringList userIds;
        for (const json::object &user : ready.users)
            userIds.append(textOf(user, "_id"));

        // The checks in the inner loops pass unnoticed when a list is empty. These counts prove at
        // the end that the demo data held something of every kind to check.
        int textChannels = 0, mentions = 0, replies = 0, reactions = 0, pins = 0;
        for (const json::object &channel : ready.channels) {
            const QString channelId = textOf(channel, "_id");
            // Leaves before the count, so voice channels are neither fetched nor part of the six
            // expected below.
            if (textOf(channel, "channel_type") == QLatin1String("VoiceChannel"))
                continue;
            ++textChannels;
            const QList<StoatMessage> page
                = awaitTask(m_client->fetchMessages(channelId, std::nullopt));
            // Must come before page.first(), which needs a list that is not empty.
            QVERIFY2(!page.isEmpty(), qPrintable(channelId));
            // Newest first, and the snapshot names the newest.
            QCOMPARE(textOf(channel, "last_message_id"), page.first().id());
            // Collected in a pass of its own: with the newest first, a reply stands before the
            // older message it answers, so a single pass would not know that id yet.
            QStringList ids;
            for (const StoatMessage &message : page)
                ids.append(message.id());
            for (const StoatMessage &message : page) {
                QCOMPARE(message.channelId(), channelId);
                QVERIFY2(userIds.contains(message.authorId()), qPrintable(message.authorId()));
                QVERIFY(message.sentAt().has_value());
                QVERIFY(*message.sentAt() < QDateTime::currentDateTime());
                for (const QString &userId : message.mentions()) {
                    QVERIFY(userIds.contains(userId));
                    QVERIFY(message.content().contains(QStringLiteral("<@%1>").arg(userId)));
                    ++mentions;
                }
                for (const QString &replied : message.replies()) {
                    // A reply must point into the same page; demo data that answers a message
                    // older than this page would fail here.
                    QVERIFY(ids.contains(replied));
                    ++replies;
                }
                for (const auto &entry : message.reactions()) {
                    for (const QString &userId : entry.second)
                        QVERIFY(userIds.contains(userId));
                    // Counts entries, not users: one entry with three users adds 1.
                    ++reactions;
                }
                pins += message.pinned() ? 1 : 0;
            }
        }
        // Tied to the demo data: a text channel added there changes this number.
        QCOMPARE(textChannels, 6);
        QVERIFY(mentions > 0 && replies > 0 && reactions > 0 && pins > 0);

        // Every member and every space channel belongs to a space of the
        // snapshot.
        QStringList spaceIds;
        for (const json::object &space : ready.servers)
            spaceIds.append(textOf(space, "_id"));
        for (const ReadyMember &member : ready.members) {
            QVERIFY(spaceIds.contains(member.key.serverId));
            QVERIFY(userIds.contains(member.key.userId));
        }
        for (const json::object &channel : ready.channels) {
            // A channel without this key names no space and is passed over.
            if (channel.contains("server"))
                QVERIFY(spaceIds.contains(textOf(channel, "server")));
        }
    }

    // Fetches the newest page, then the page before its oldest message, and compares both with the
    // full history the demo holds.
    void longHistoryPagesWithoutGapsOrRepeats()
    {
        const QString lounge = channelNamed(QStringLiteral("闲聊"));
        const QList<StoatMessage> first = awaitTask(m_client->fetchMessages(lounge, std::nullopt));
        QCOMPARE(first.size(), 50);
        const QList<StoatMessage> second
            = awaitTask(m_client->fetchMessages(lounge, first.last().id()));
        QVERIFY(!second.isEmpty());
        // Ids sort by age as text. Strictly smaller means the message used as the boundary is not
        // delivered a second time.
        QVERIFY(second.first().id() < first.last().id());
        // With 70 messages in the demo the pages would have to hold 50 and 20; a gap makes the sum
        // smaller, a repeat larger. The history must therefore be longer than 50 and fit in two
        // pages.
        QCOMPARE(first.size() + second.size(), m_demo->chat().messages(lounge).size());
        // The oldest message of the channel is the notice of a user joining, so the second page
        // reaches the very beginning.
        QCOMPARE(second.last().systemType(), std::optional<QString>(QStringLiteral("user_joined")));
    }

    void chatChangesReachTheLink()
    {
        Link link(*m_server);
        // The link has to be up before the first send, or the echo would have nowhere to go.
        awaitTask(link.client.connect(*m_client->token()));
        const QString lounge = channelNamed(QStringLiteral("闲聊"));
        const QString self = m_demo->world().selfId;

        const QString nonce = newNonce();
        const std::optional<QString> id
            = awaitTask(m_client->sendMessage(lounge, QStringLiteral("大家好 👋"), nonce));
        QVERIFY(id);
        QTRY_COMPARE(link.events.size(), 1);
        const json::object &echo = link.events.at(0);
        QCOMPARE(textOf(echo, "type"), QStringLiteral("Message"));
        QCOMPARE(textOf(echo, "_id"), *id);
        QCOMPARE(textOf(echo, "nonce"), nonce);
        QCOMPARE(textOf(echo, "channel"), lounge);
        QCOMPARE(textOf(echo, "author"), self);
        QCOMPARE(textOf(echo, "content"), QStringLiteral("大家好 👋"));

        awaitTask(m_client->editMessage(lounge, *id, QStringLiteral("大家晚上好")));
        awaitTask(m_client->reactMessage(lounge, *id, QStringLiteral("👍")));
        awaitTask(m_client->reactMessage(lounge, *id, QStringLiteral("👍"))); // no change, no event
        awaitTask(m_client->unreactMessage(lounge, *id, QStringLiteral("👍")));
        awaitTask(m_client->pinMessage(lounge, *id));
        awaitTask(m_client->deleteMessage(lounge, *id));
        // Seven requests make six events, since the repeated reaction adds none. The two
        // MessageUpdate entries are the edit at index 1 and the pin at index 4.
        QTRY_COMPARE(
            link.types(),
            (QStringList { QStringLiteral("Message"), QStringLiteral("MessageUpdate"),
                           QStringLiteral("MessageReact"), QStringLiteral("MessageUnreact"),
                           QStringLiteral("MessageUpdate"), QStringLiteral("MessageDelete") }));
        for (const json::object &event : std::as_const(link.events)) {
            QCOMPARE(textOf(event, "channel"), lounge);
            // A new message carries its id as "_id"; events about an existing message carry it as
            // "id".
            QCOMPARE(textOf(event, event.contains("_id") ? "_id" : "id"), *id);
        }
        const json::object &edit = link.events.at(1);
        QCOMPARE(textOf(edit.at("data").as_object(), "content"), QStringLiteral("大家晚上好"));
        // The reaction and its removal, by their places in the list checked above.
        for (int i : { 2, 3 }) {
            QCOMPARE(textOf(link.events.at(i), "user_id"), self);
            QCOMPARE(textOf(link.events.at(i), "emoji"), QStringLiteral("👍"));
        }
        QCOMPARE(link.events.at(4).at("data").at("pinned"), json::value(true));
    }

    void typingReachesTheOtherLinksOnly()
    {
        // Both links authenticate with the same token, so the server has to tell links apart, not
        // accounts.
        Link typing(*m_server);
        Link watching(*m_server);
        awaitTask(typing.client.connect(*m_client->token()));
        awaitTask(watching.client.connect(*m_client->token()));
        const QString lounge = channelNamed(QStringLiteral("闲聊"));

        typing.client.send({ { "type", "BeginTyping" }, { "channel", lounge.toStdString() } });
        QTRY_COMPARE(watching.types(), QStringList { QStringLiteral("ChannelStartTyping") });
        QCOMPARE(textOf(watching.events.first(), "channel"), lounge);
        QCOMPARE(textOf(watching.events.first(), "user"), m_demo->world().selfId);

        // The typing link would have had the notice before this message.
        awaitTask(m_client->sendMessage(lounge, QStringLiteral("来了"), newNonce()));
        QTRY_COMPARE(typing.types(), QStringList { QStringLiteral("Message") });
    }

    void peerAnswersInTheDirectMessage()
    {
        // Set before the message is sent, so that the answer follows quickly.
        m_demo->peerReplyDelay = 30ms;
        Link link(*m_server);
        awaitTask(link.client.connect(*m_client->token()));
        const QString dm = m_demo->world().peerChannelId;
        const QString peer = m_demo->world().peerId;

        const std::optional<QString> sent
            = awaitTask(m_client->sendMessage(dm, QStringLiteral("在吗？"), newNonce()));
        // The echo of the sent message comes first, then the peer's typing notice, then the
        // answer. Waiting for all three makes the indexes below valid.
        QTRY_COMPARE(link.types(),
                     (QStringList { QStringLiteral("Message"), QStringLiteral("ChannelStartTyping"),
                                    QStringLiteral("Message") }));
        QCOMPARE(textOf(link.events.at(1), "user"), peer);
        const json::object &answer = link.events.at(2);
        QCOMPARE(textOf(answer, "author"), peer);
        QCOMPARE(textOf(answer, "channel"), dm);
        // Later ids sort higher, so the answer takes its place after the question in the history
        // too.
        QVERIFY(textOf(answer, "_id") > *sent);

        const QList<StoatMessage> history = awaitTask(m_client->fetchMessages(dm, std::nullopt));
        QCOMPARE(history.first().id(), textOf(answer, "_id"));
        QCOMPARE(history.at(1).id(), *sent);
    }

    // A Ready snapshot reflects the spaces at the time of connecting, so the same link connects
    // again after each change.
    void readyFollowsTheSpaces()
    {
        const QString official = textOf(m_demo->world().servers.first(), "_id");
        const QString created
            = awaitTask(m_client->createChannel(official, QStringLiteral("新频道"), false));
        // A space's new channel takes messages at once.
        QVERIFY(awaitTask(m_client->sendMessage(created, QStringLiteral("第一条"), newNonce())));

        auto channelIds = [](const ReadyData &ready) {
            QStringList ids;
            for (const json::object &channel : ready.channels)
                ids.append(textOf(channel, "_id"));
            return ids;
        };
        Link link(*m_server);
        QVERIFY(channelIds(awaitTask(link.client.connect(*m_client->token()))).contains(created));

        awaitTask(m_client->leaveOrDeleteServer(official));
        const ReadyData afterLeaving = awaitTask(link.client.connect(*m_client->token()));
        // One space is left of the two the demo starts with. The channels and members of the space
        // that was left must be gone as well.
        QCOMPARE(afterLeaving.servers.size(), 1);
        QVERIFY(!channelIds(afterLeaving).contains(created));
        for (const ReadyMember &member : afterLeaving.members)
            QVERIFY(member.key.serverId != official);
    }

    // A file sent with a message comes back as the server describes it: its
    // own name and type, not its id.
    void uploadsKeepTheirNameAndType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("picture") << QStringLiteral("山顶 日落.png") << QStringLiteral("image/png");
        QTest::newRow("document") << QStringLiteral("书单.pdf")
                                  << QStringLiteral("application/pdf");
    }
    // The file on disk is called "upload", without a suffix, and both rows write the same bytes.
    // The expected name and type can thus follow only from the name passed to uploadAttachment().
    void uploadsKeepTheirNameAndType()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("upload")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is the whole literal: eight leading bytes and ten digits make 18.
        file.write(QByteArray("\x89PNG\r\n\x1a\n0123456789", 18));
        // Closing flushes the buffered bytes; the upload reads the file by its path.
        file.close();
        const QString id = awaitTask(m_client->uploadAttachment(file.fileName(), name));
        const QString lounge = channelNamed(QStringLiteral("闲聊"));
        QVERIFY(awaitTask(m_client->sendMessage(lounge, QString(), newNonce(), { id })));

        const QList<StoatMessage> history
            = awaitTask(m_client->fetchMessages(lounge, std::nullopt));
        QCOMPARE(history.first().attachments().size(), 1);
        const StoatAttachment &sent = history.first().attachments().first();
        QCOMPARE(sent.id(), id);
        QCOMPARE(sent.filename(), name);
        QCOMPARE(sent.contentType(), std::optional<QString>(type));
    }

    // The messages that arrive after sign-in arrive once per sign-in, not
    // again when the client reloads its snapshot with the same session.
    void arrivalsComeOncePerSignIn()
    {
        zuvo::testing::startDemoArrivals(*m_demo, 10ms);
        const auto messages = [](const Link &link) {
            return int(link.types().count(QStringLiteral("Message")));
        };
        Link link(*m_server);
        awaitTask(link.client.connect(*m_client->token()));
        QTRY_COMPARE(messages(link), 5);

        // A reload: the same token authenticates again.
        awaitTask(link.client.connect(*m_client->token()));
        // Nothing signals that no message will come, so a fixed wait has to do: 200 ms, twenty
        // times the 10 ms given above.
        QTest::qWait(200);
        QCOMPARE(messages(link), 5);

        // A new sign-in brings them again.
        StoatClient again(InstanceConfig(m_server->host()), StandinServer::certificateSha256(),
                          StoatClient::Timings {});
        const auto account = zuvo::testing::demoCredentials();
        awaitTask(again.login(account.email, account.password));
        Link fresh(*m_server);
        awaitTask(fresh.client.connect(*again.token()));
        QTRY_COMPARE(messages(fresh), 5);
    }

    void onlyIssuedTokensReadTheChat()
    {
        const QString lounge = channelNamed(QStringLiteral("闲聊"));
        // A copy, because setToken() below replaces the token in the client.
        const QString issued = *m_client->token();
        // Two ways to be unknown: never issued, and issued but revoked. The revocation waits for
        // the second round, so the first is refused while a valid token still exists.
        for (const QString &token : { QStringLiteral("tok_never_issued"), issued }) {
            if (token == issued)
                m_demo->session().revoke(issued);
            m_client->setToken(token);
            try {
                awaitTask(m_client->fetchMessages(lounge, std::nullopt));
                // Reached only if the fetch succeeds. The failure is no HttpError, so the catch
                // below can't swallow it.
                QFAIL("a token the demo does not know read messages");
            } catch (const HttpError &error) {
                QCOMPARE(error.statusCode(), std::optional<int>(401));
            }
        }
    }

private:
    // Looks in the demo's own data and returns the first match, or an empty id when there is none.
    // A channel without a name reads as an empty name, so don't look for that.
    QString channelNamed(const QString &name) const
    {
        for (const json::object &channel : m_demo->world().channels) {
            if (textOf(channel, "name") == name)
                return textOf(channel, "_id");
        }
        return {};
    }

    // Declared in the order they are built, so destruction without cleanup() also ends with the
    // server.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<DemoServer> m_demo;
    std::unique_ptr<StoatClient> m_client;
};

QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
