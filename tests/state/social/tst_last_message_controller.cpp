#include "social_fixture.h"
#include "state/social/last_message_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::ChannelLastMessage;
using zuvo::LastMessage;
using zuvo::LastMessageController;
using zuvo::StoatMessage;
using zuvo::testing::messageEvent;
using zuvo::testing::SocialFixture;
using zuvo::testing::ulidAt;

namespace {

StoatMessage message(const QString &id, const QString &author, const QString &content)
{
    StoatMessage::Fields fields;
    fields.id = id;
    fields.channelId = u"c1"_s;
    fields.authorId = author;
    fields.content = content;
    return StoatMessage(std::move(fields));
}

// A controller whose channels' history, on a stand-in server, answers with
// `answer`, fails while `fails` is set and, while `hold` is set, waits for
// it to be released first.
struct Fixture : SocialFixture
{
    QList<StoatMessage> answer;
    bool fails = false;
    std::shared_ptr<zuvo::testing::StandinHold> hold;
    QStringList fetched; // channel ids, in the order the server was asked
    zuvo::testing::StandinChat chat;
    LastMessageController lastMessages { *app, *chat.client, clock() };

    Fixture()
    {
        chat.server.route("GET", u"/api/channels/:id/messages"_s,
                          [this](const zuvo::testing::StandinRequest &request) {
                              fetched.append(request.params.value(u"id"_s));
                              boost::json::array page;
                              for (const StoatMessage &message : std::as_const(answer))
                                  page.push_back(messageJson(message));
                              zuvo::testing::StandinReply reply = fails
                                  ? zuvo::testing::StandinReply::error(500, "InternalError")
                                  : zuvo::testing::StandinReply::json(page);
                              if (hold)
                                  reply.heldBy(hold);
                              return reply;
                          });
    }

    static boost::json::object messageJson(const StoatMessage &message)
    {
        return boost::json::object { { "_id", message.id().toStdString() },
                                     { "channel", message.channelId().toStdString() },
                                     { "author", message.authorId().toStdString() },
                                     { "content", message.content().toStdString() } };
    }

    void ensure(const QString &channelId) { QCoro::waitFor(lastMessages.ensure(channelId)); }
};

} // namespace

class TestLastMessageController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every received message becomes its channel's preview; missing members
    // give empty texts and an id without a time gives none.
    void messageEventsRecordThePreview()
    {
        Fixture f;
        QSignalSpy published(&f.lastMessages, &LastMessageController::stateChanged);
        ChannelLastMessage *c1 = f.lastMessages.forChannel(u"c1"_s);
        QVERIFY(!c1->known());
        QSignalSpy c1Changes(c1, &ChannelLastMessage::changed);
        const QString id = ulidAt(f.now);
        f.publish(messageEvent(u"c1"_s, u"u1"_s, id, u"你好"_s));
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s), LastMessage(u"u1"_s, u"你好"_s, f.now));

        f.publish(messageEvent(u"c1"_s, std::nullopt, u"short"_s)); // attachments only, no author
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s),
                 LastMessage(QString(), QString(), std::nullopt));
        QCOMPARE(published.count(), 2);

        f.publish(boost::json::object { { "type", "Message" }, { "author", "u1" } });
        f.publish(boost::json::object { { "type", "MessageUpdate" }, { "channel", "c1" } });
        QCOMPARE(published.count(), 2);
        QVERIFY(c1->known());
        QCOMPARE(c1->message(), LastMessage(QString(), QString(), std::nullopt));
        QCOMPARE(c1Changes.count(), 2);
        QCOMPARE(f.lastMessages.forChannel(u"c2"_s)->known(), false);
    }

    void setFromMessagesTakesTheNewest()
    {
        Fixture f;
        QSignalSpy published(&f.lastMessages, &LastMessageController::stateChanged);
        f.lastMessages.setFromMessages(u"c1"_s, {});
        QCOMPARE(published.count(), 0);
        QVERIFY(!f.lastMessages.lastMessage(u"c1"_s));

        const QString newest = ulidAt(f.now);
        f.lastMessages.setFromMessages(u"c1"_s,
                                       { message(newest, u"u2"_s, u"new"_s),
                                         message(ulidAt(f.now.addSecs(-60)), u"u1"_s, u"old"_s) });
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s), LastMessage(u"u2"_s, u"new"_s, f.now));
        QCOMPARE(published.count(), 1);
    }

    // One fetch per channel at a time; a channel with a preview is never
    // fetched.
    void oneFetchInFlight()
    {
        Fixture f;
        f.hold = std::make_shared<zuvo::testing::StandinHold>();
        f.answer = { message(ulidAt(f.now), u"u1"_s, u"hi"_s) };
        QCoro::Task<void> first = f.lastMessages.ensure(u"c1"_s);
        QCoro::Task<void> second = f.lastMessages.ensure(u"c1"_s);
        f.advanceMs(10'000); // even past the cool-down, the running fetch is enough
        QCoro::Task<void> third = f.lastMessages.ensure(u"c1"_s);
        QVERIFY(QTest::qWaitFor([&f] { return !f.fetched.isEmpty(); }));
        QCOMPARE(f.fetched, QStringList { u"c1"_s });

        f.hold->release();
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s)->content(), u"hi"_s);
        f.advanceMs(60'000);
        f.ensure(u"c1"_s);
        QCOMPARE(f.fetched.size(), 1);
    }

    void coolDownAfterNothingToShow_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("fetch fails") << true;
        QTest::newRow("channel has no messages") << false;
    }

    // A fetch that leaves no preview is not tried again within 5 s.
    void coolDownAfterNothingToShow()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.fails = fails;
        f.ensure(u"c1"_s);
        QCOMPARE(f.fetched.size(), 1);
        QVERIFY(!f.lastMessages.lastMessage(u"c1"_s));

        f.advanceMs(4'999);
        f.ensure(u"c1"_s);
        QCOMPARE(f.fetched.size(), 1);
        f.ensure(u"c2"_s); // other channels are not held back
        QCOMPARE(f.fetched.size(), 2);

        f.advanceMs(1);
        f.fails = false;
        f.answer = { message(ulidAt(f.now), u"u1"_s, u"back"_s) };
        f.ensure(u"c1"_s);
        QCOMPARE(f.fetched, (QStringList { u"c1"_s, u"c2"_s, u"c1"_s }));
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s)->content(), u"back"_s);
    }

    // A message that arrives while the fetch runs is newer than its answer
    // and stays the preview.
    void liveMessageDuringFetchWins()
    {
        Fixture f;
        f.hold = std::make_shared<zuvo::testing::StandinHold>();
        f.answer = { message(ulidAt(f.now.addSecs(-60)), u"u1"_s, u"older"_s) };
        QCoro::Task<void> running = f.lastMessages.ensure(u"c1"_s);
        f.publish(messageEvent(u"c1"_s, u"u2"_s, ulidAt(f.now), u"live"_s));
        f.hold->release();
        QCoro::waitFor(std::move(running));
        QCOMPARE(f.lastMessages.lastMessage(u"c1"_s)->content(), u"live"_s);
    }

    // The controller may go before its fetch answers.
    void controllerGoneDuringFetch()
    {
        Fixture f;
        f.hold = std::make_shared<zuvo::testing::StandinHold>();
        auto controller
            = std::make_unique<LastMessageController>(*f.app, *f.chat.client, f.clock());
        QCoro::Task<void> running = controller->ensure(u"c1"_s);
        controller.reset();
        f.hold->release();
        QCoro::waitFor(std::move(running));
        QCOMPARE(f.fetched, QStringList { u"c1"_s });
    }
};

QTEST_GUILESS_MAIN(TestLastMessageController)
#include "tst_last_message_controller.moc"
