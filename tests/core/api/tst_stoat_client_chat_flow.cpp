// The chat operations end to end against the stand-in's chat state: what one
// call changes is what the next call reads.

#include "await_task.h"
#include "core/api/content_filter_error.h"
#include "core/api/stoat_client.h"
#include "standin_chat.h"
#include "standin_server.h"
#include "stoat_client_fixture.h"

#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::failureOf;
using zuvo::testing::StandinChat;
using zuvo::testing::StandinServer;
namespace bj = boost::json;

namespace {

const QString alice = QStringLiteral("01HUSERALICE0000000000000");
const QString bob = QStringLiteral("01HUSERBOB000000000000000");
const QString carol = QStringLiteral("01HUSERCAROL0000000000000");
// Outside text as an id: it must reach the server as one segment.
const QString oddUser = QStringLiteral("用户/甲 1?");
// The slash would end a path segment and the hash would begin a fragment, so each call on this
// channel also depends on the id being encoded.
const QString channel = QStringLiteral("chan/1#");

bj::object user(const QString &id, const char *name, const char *relationship)
{
    return { { "_id", id.toStdString() }, { "username", name }, { "relationship", relationship } };
}

// Keeps the order of the messages, so comparing the result checks the sorting as well as which
// messages came back.
QStringList idsOf(const QList<StoatMessage> &messages)
{
    QStringList ids;
    for (const StoatMessage &message : messages)
        ids.append(message.id());
    return ids;
}

// Gives an empty optional when there was no HttpError and also when the error has no status.
// Comparing with an expected code then fails the test instead of dereferencing nothing.
std::optional<int> statusOf(const std::optional<HttpError> &error)
{
    return error ? error->statusCode() : std::nullopt;
}

} // namespace

// Each slot runs on its own freshly seeded chat state, so the steps inside one slot build on each
// other but slots do not. The order of the calls within a slot is therefore part of the test.
class TestStoatClientChatFlow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The server comes first because the chat state
    // is built on it and the client needs its host.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_chat = std::make_unique<StandinChat>(*m_server);
        // Must equal the token given to the client below, or the calls would be refused with 401
        // as in sessionRequired().
        m_chat->acceptedToken = QStringLiteral("tok");
        // The seeded relationships cover the different starting points of acceptFriend(): a
        // request received, no relation and a blocked user.
        m_chat->addUser(user(m_chat->selfId, "me", "User"));
        m_chat->addUser(user(alice, "alice", "Incoming"));
        m_chat->addUser(user(bob, "bob", "None"));
        m_chat->addUser(user(carol, "carol", "Blocked"));
        m_chat->addUser(user(oddUser, "odd", "None"));
        m_chat->addChannel({ { "_id", channel.toStdString() },
                             { "channel_type", "TextChannel" },
                             { "name", "综合" } });
        m_client = testing::makeStandinClient(m_server->host());
        m_client->setToken(QStringLiteral("tok"));
    }

    void cleanup()
    {
        // Released in the reverse order of init(), so the server outlives both the client that
        // talks to it and the chat state set up on it.
        m_client.reset();
        m_chat.reset();
        m_server.reset();
    }

    // acceptFriend() both sends and accepts a request, and the relationship before the call
    // decides which: bob goes from None to Outgoing, alice from Incoming to Friend.
    void relationships()
    {
        QCOMPARE(awaitTask(m_client->acceptFriend(bob)).relationship(), QStringLiteral("Outgoing"));
        QCOMPARE(awaitTask(m_client->acceptFriend(alice)).relationship(), QStringLiteral("Friend"));
        // Bob is already Outgoing from the first call, so asking again is a conflict. Carol is
        // still blocked and is refused with 403.
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->acceptFriend(bob))),
                 std::optional<int>(409));
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->acceptFriend(carol))),
                 std::optional<int>(403));

        awaitTask(m_client->removeFriend(alice)); // removes a friend
        awaitTask(m_client->removeFriend(bob)); // cancels a request
        QCOMPARE(awaitTask(m_client->fetchUser(alice)).relationship(), QStringLiteral("None"));
        QCOMPARE(awaitTask(m_client->fetchUser(bob)).relationship(), QStringLiteral("None"));

        const StoatUser unblocked = awaitTask(m_client->unblockUser(carol));
        QCOMPARE(unblocked.id(), carol);
        QCOMPARE(unblocked.relationship(), QStringLiteral("None"));
        // Alice, bob and carol are all back at None by now, and a relation of None is not listed,
        // so the map is empty.
        QCOMPARE(awaitTask(m_client->fetchSelf()).relations().size(), 0);

        // The id holds Chinese text, a slash, a space and a question mark. Finding the same id as
        // a key in the relations shows that it arrived whole.
        QCOMPARE(awaitTask(m_client->acceptFriend(oddUser)).username(), QStringLiteral("odd"));
        QCOMPARE(awaitTask(m_client->fetchSelf()).relations().value(oddUser),
                 QStringLiteral("Outgoing"));
    }

    void ownProfile()
    {
        // Sets presence and text together; the next call then changes the presence alone. The text
        // 在忙 must survive it, so the result is Busy with the text of the first call.
        awaitTask(m_client->editSelfStatus(QStringLiteral("Online"), QStringLiteral("在忙")));
        awaitTask(m_client->setPresence(QStringLiteral("Busy")));
        StoatUser self = awaitTask(m_client->fetchSelf());
        QCOMPARE(self.presence(), std::optional<QString>(QStringLiteral("Busy")));
        QCOMPARE(self.statusText(), std::optional<QString>(QStringLiteral("在忙")));

        // A null text clears the custom status.
        awaitTask(m_client->editSelfStatus(QStringLiteral("Idle"), std::nullopt));
        awaitTask(m_client->editSelfAvatar(QStringLiteral("avatar-1")));
        self = awaitTask(m_client->fetchSelf());
        QCOMPARE(self.presence(), std::optional<QString>(QStringLiteral("Idle")));
        QCOMPARE(self.statusText(), std::nullopt);
        QCOMPARE(self.avatarId(), std::optional<QString>(QStringLiteral("avatar-1")));

        // Both refusals come before the rename that succeeds: a wrong password gives 401, and the
        // right password with a name that bob already holds gives 409.
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->editUsernameWithPassword(
                     QStringLiteral("wrong"), QStringLiteral("newname")))),
                 std::optional<int>(401));
        QCOMPARE(statusOf(failureOf<HttpError>(
                     m_client->editUsernameWithPassword(m_chat->password, QStringLiteral("bob")))),
                 std::optional<int>(409));
        awaitTask(m_client->editUsernameWithPassword(m_chat->password, QStringLiteral("新名字")));
        QCOMPARE(awaitTask(m_client->fetchSelf()).username(), QStringLiteral("新名字"));
    }

    void directMessages()
    {
        const StoatChannel first = awaitTask(m_client->openDm(oddUser));
        QCOMPARE(first.channelType(), QStringLiteral("DirectMessage"));
        QCOMPARE(first.recipients(), (QStringList { m_chat->selfId, oddUser }));
        // Opening a conversation a second time finds the existing one, so the channel id stays the
        // same.
        QCOMPARE(awaitTask(m_client->openDm(oddUser)).id(), first.id());
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->openDm(QStringLiteral("nobody")))),
                 std::optional<int>(404));
    }

    // Pages of 50, newest first, each older than the oldest of the last.
    void historyPaging()
    {
        // Kept in sending order and reversed before the comparison, because the pages arrive
        // newest first.
        QStringList sent; // oldest first
        for (int i = 0; i < 120; ++i) {
            const QString id = StandinChat::nextId();
            sent.append(id);
            m_chat->addMessage({ { "_id", id.toStdString() },
                                 { "channel", channel.toStdString() },
                                 { "author", alice.toStdString() },
                                 { "content", i } });
        }

        QStringList seen;
        std::optional<QString> before;
        QList<qsizetype> pageSizes;
        // Ends on the first empty page, so 120 messages take four requests: 50, 50, 20 and then
        // none.
        for (;;) {
            const QList<StoatMessage> page = awaitTask(m_client->fetchMessages(channel, before));
            if (page.isEmpty())
                break;
            pageSizes.append(page.size());
            seen += idsOf(page);
            // The last message of a page is its oldest, and the next page starts strictly before
            // it. If that message were included again, it would be listed twice and the loop would
            // not reach an empty page.
            before = page.constLast().id();
        }
        QCOMPARE(pageSizes, (QList<qsizetype> { 50, 50, 20 }));
        std::reverse(sent.begin(), sent.end());
        QCOMPARE(seen, sent);
        // No limit was passed to fetchMessages(), so this is the client's own default.
        QCOMPARE(m_server->requests().constFirst().query.queryItemValue(QStringLiteral("limit")),
                 QStringLiteral("50"));
    }

    void messageLifecycle()
    {
        const std::optional<QString> first = awaitTask(m_client->sendMessage(
            channel, QStringLiteral("hello 世界"), QStringLiteral("nonce-1")));
        QVERIFY(first && !first->isEmpty());
        const std::optional<QString> reply = awaitTask(m_client->sendMessage(
            channel, QStringLiteral("回复"), QStringLiteral("nonce-2"),
            { QStringLiteral("file-1") }, { MessageReply { *first, false } }));
        QVERIFY(reply);
        // A resend with the same nonce names the same message.
        QCOMPARE(awaitTask(m_client->sendMessage(channel, QStringLiteral("回复"),
                                                 QStringLiteral("nonce-2"))),
                 reply);

        QList<StoatMessage> messages = awaitTask(m_client->fetchMessages(channel));
        // Two ids, newest first. This also shows that the resend did not store a third message.
        QCOMPARE(idsOf(messages), (QStringList { *reply, *first }));
        QCOMPARE(messages.at(0).nonce(), std::optional<QString>(QStringLiteral("nonce-2")));
        QCOMPARE(messages.at(0).replies(), QStringList { *first });
        QCOMPARE(messages.at(0).attachments().size(), 1);
        QCOMPARE(messages.at(0).attachments().constFirst().id(), QStringLiteral("file-1"));
        QCOMPARE(messages.at(0).authorId(), m_chat->selfId);

        awaitTask(m_client->editMessage(channel, *first, QStringLiteral("hello again")));
        const QString thumbs = QStringLiteral("👍");
        // A reaction with a plus and a slash, which must stay one path segment. It is the one left
        // after the thumbs reaction is taken back.
        const QString odd = QStringLiteral("a+b/c");
        awaitTask(m_client->reactMessage(channel, *first, thumbs));
        awaitTask(m_client->reactMessage(channel, *first, odd));
        awaitTask(m_client->unreactMessage(channel, *first, thumbs));
        awaitTask(m_client->pinMessage(channel, *first));

        messages = awaitTask(m_client->fetchMessages(channel));
        // The reply is newer and sits at index 0, so the edited first message is at index 1.
        const StoatMessage edited = messages.at(1);
        QCOMPARE(edited.content(), QStringLiteral("hello again"));
        QVERIFY(edited.editedAt());
        QCOMPARE(edited.reactions().keys(), QStringList { odd });
        // Reactions map each emoji to the ids of the users who gave it.
        QCOMPARE(edited.reactions().value(odd), QStringList { m_chat->selfId });
        QVERIFY(edited.pinned());

        QCOMPARE(idsOf(awaitTask(m_client->fetchPinnedMessages(channel))), QStringList { *first });
        // The search ignores letter case, since the message now reads "hello again". The next
        // search finds 回 inside 回复, so part of a word is enough.
        QCOMPARE(idsOf(awaitTask(m_client->searchMessages(channel, QStringLiteral("HELLO")))),
                 QStringList { *first });
        QCOMPARE(idsOf(awaitTask(m_client->searchMessages(channel, QStringLiteral("回"), 20))),
                 QStringList { *reply });
        // The message is still pinned from above, and pinning it twice is refused with 400.
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->pinMessage(channel, *first))),
                 std::optional<int>(400));

        awaitTask(m_client->unpinMessage(channel, *first));
        QVERIFY(awaitTask(m_client->fetchPinnedMessages(channel)).isEmpty());
        awaitTask(m_client->deleteMessage(channel, *first));
        QCOMPARE(idsOf(awaitTask(m_client->fetchMessages(channel))), QStringList { *reply });
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->deleteMessage(channel, *first))),
                 std::optional<int>(404));
    }

    void contentFilter()
    {
        const std::optional<QString> id = awaitTask(
            m_client->sendMessage(channel, QStringLiteral("fine"), QStringLiteral("n1")));
        QVERIFY(id);

        // The blocked word sits inside a longer text here and stands alone in the edit below. Both
        // calls must be recognised by isContentBlocked().
        const std::optional<HttpError> send = failureOf<HttpError>(
            m_client->sendMessage(channel, QStringLiteral("有违禁词"), QStringLiteral("n2")));
        QVERIFY(send);
        QVERIFY(isContentBlocked(*send));
        const std::optional<HttpError> edit
            = failureOf<HttpError>(m_client->editMessage(channel, *id, QStringLiteral("违禁词")));
        QVERIFY(edit);
        QVERIFY(isContentBlocked(*edit));
        // Other refusals are not the content filter.
        const std::optional<HttpError> empty
            = failureOf<HttpError>(m_client->sendMessage(channel, QString(), QStringLiteral("n3")));
        QCOMPARE(statusOf(empty), std::optional<int>(400));
        QVERIFY(!isContentBlocked(*empty));
        // Just the first message is there: neither refused send left anything behind.
        QCOMPARE(awaitTask(m_client->fetchMessages(channel)).size(), 1);
    }

    // A missing token and a wrong one are both answered with 401.
    void sessionRequired()
    {
        m_client->setToken(std::nullopt);
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->fetchSelf())), std::optional<int>(401));
        m_client->setToken(QStringLiteral("other"));
        QCOMPARE(statusOf(failureOf<HttpError>(m_client->fetchMessages(channel))),
                 std::optional<int>(401));
    }

private:
    // Members are destroyed in reverse order, so this order also keeps the server alive longest if
    // cleanup() has not run.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinChat> m_chat;
    std::unique_ptr<StoatClient> m_client;
};

// Supplies a main() with a QCoreApplication, which gives the network calls an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestStoatClientChatFlow)
#include "tst_stoat_client_chat_flow.moc"
