#include "chat_test_messages.h"
#include "demo_session.h"
#include "features/chat/chat_composer.h"
#include "features/chat/chat_view_state.h"
#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_demo_world.h"
#include "standin_events.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The demo account signed in against the demo stand-in, with chat views
// on its channels.
struct SignedInChat
{
    // Has to stay the first member: the ones below are initialised from it in declaration order
    // and point into it. A view opened here has to be destroyed before this object, which holds
    // when it is declared after it in the test.
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    DemoServer *demo = &demoSession.demo();
    AppState *session = &demoSession.state();
    const QString lounge = demoSession.channelNamed("闲聊");
    const QString feedback = demoSession.channelNamed("意见反馈");

    // A chat view of the channel whose first page has arrived.
    std::unique_ptr<ChatViewState> open(const QString &channelId)
    {
        auto view = std::make_unique<ChatViewState>();
        view->setSession(session);
        view->setChannelId(channelId);
        // QVERIFY cannot leave a function that returns a value, so a page that does not arrive
        // within five seconds aborts the whole run. The wait relies on loading() being true as
        // soon as the channel is set.
        if (!QTest::qWaitFor([&] { return !view->loading(); }, 5000))
            qFatal("the first page did not arrive");
        return view;
    }

    // A channel of its own holding `count` messages of 陈大文, oldest first.
    QString channelWithHistory(int count)
    {
        const QString id = StandinChat::nextId();
        demo->chat().addChannel({ { "_id", id.toStdString() },
                                  { "channel_type", "TextChannel" },
                                  { "name", "history" } });
        // Messages lie one second apart starting a day ago, so their ids sort in the order of i
        // and they are older than anything a test sends now. The content is the index: with a
        // count of 49 the oldest reads "0" and the newest "48".
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < count; ++i) {
            demo->chat().addMessage({ { "_id", ulidAt(start.addSecs(i), i).toStdString() },
                                      { "channel", id.toStdString() },
                                      { "author", demo->world().users.at(2).at("_id") },
                                      { "content", QString::number(i).toStdString() } });
        }
        return id;
    }

    // Counts the reads of a channel's history, the first page included, so a test can tell a page
    // that was fetched twice or needlessly.
    int messageRequests(const QString &channelId) const
    {
        return int(
            server.requestsTo("GET", u"/api/channels/"_s + channelId + u"/messages"_s).size());
    }
};

} // namespace

// Slots that need a session build their own SignedInChat, so no server state, queue or draft
// carries over from one test or data row to the next.
class TestChatViewState : public QObject
{
    Q_OBJECT

private slots:
    void pagesLoadUntilTheStart_data()
    {
        // A page holds 50 messages, and a page that is not full marks the start of the channel. 49
        // is short at once. 50 fills the page, so a second, empty answer is needed to learn that
        // nothing is left. 120 arrives as 50, 50 and 20.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<int>("requests");
        QTest::newRow("49 messages: one page") << 49 << false << 1;
        QTest::newRow("50 messages: one more empty page") << 50 << true << 2;
        QTest::newRow("120 messages: three pages") << 120 << true << 3;
    }
    void pagesLoadUntilTheStart()
    {
        QFETCH(int, count);
        QFETCH(bool, moreAfterFirst);
        QFETCH(int, requests);
        SignedInChat chat;
        const QString channel = chat.channelWithHistory(count);
        const auto view = chat.open(channel);
        QCOMPARE(view->timeline()->rowCount(), std::min(count, 50));
        QCOMPARE(view->hasMore(), moreAfterFirst);
        QCOMPARE(view->timeline()->messages().constFirst().content(), QString::number(count - 1));

        // Scrolled to the top, again and again: each page once, then nothing.
        for (int i = 0; i < 5; ++i) {
            // Five calls are more than any row needs. With 120 messages the first two fetch the
            // remaining pages and the other three must send nothing. Waiting after each call keeps
            // the next one from falling into a load still under way.
            view->scrolled(1000, 1000);
            QTRY_VERIFY(!view->loadingOlder());
        }
        QCOMPARE(view->timeline()->rowCount(), count);
        QCOMPARE(view->timeline()->messages().constLast().content(), u"0"_s);
        QCOMPARE(chat.messageRequests(channel), requests);
        QVERIFY(!view->hasMore());
    }

    void jumpLoadsOlderPagesAndHighlights()
    {
        SignedInChat chat;
        // 160 messages make pages of 50, 50, 50 and 10, so a jump to one of the earliest has to
        // fetch older pages before the target has a row at all.
        const QString channel = chat.channelWithHistory(160);
        const auto view = chat.open(channel);
        const QString target = QString::fromUtf8(
            chat.demo->chat().messages(channel).at(5).at("_id").as_string().c_str());
        // Created after the first page is in, so a position requested while opening is not
        // counted. The signal's first argument has to be the row the target holds once the older
        // pages are loaded.
        QSignalSpy positions(view.get(), &ChatViewState::positionRequested);
        QCoro::waitFor(view->jumpToMessage(target));
        QCOMPARE(positions.count(), 1);
        QCOMPARE(positions.at(0).at(0).toInt(), view->timeline()->indexOfId(target));
        QVERIFY(view->timeline()
                    ->data(view->timeline()->index(view->timeline()->indexOfId(target)),
                           ChatTimelineModel::HighlightedRole)
                    .toBool());

        QSignalSpy notices(view.get(), &ChatViewState::notice);
        // No message has this id, so the search comes up empty and the jump has to end with a
        // notice that it could not be loaded.
        QCoro::waitFor(view->jumpToMessage(u"01ZZZZZZZZZZZZZZZZZZZZZZZZ"_s));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), u"原消息太久远，未能加载"_s);
    }

    void aSwitchDropsTheOldChannelsAnswer()
    {
        SignedInChat chat;
        const QString slow = chat.channelWithHistory(3);
        // Holds the old channel's answer back for 300 ms, so it arrives after the view has moved
        // on. The message has an id of its own by which it would be recognised in the timeline.
        chat.server.route("GET", u"/api/channels/"_s + slow + u"/messages"_s,
                          [](const StandinRequest &) {
                              StandinReply reply;
                              reply.status = 200;
                              reply.body = R"([{"_id":"01HQ8Z3K5V0000000000000999","channel":"x",
                                               "author":"a","content":"late"}])";
                              reply.delayMs = 300;
                              return reply;
                          });
        ChatViewState view;
        view.setSession(chat.session);
        view.setChannelId(slow);
        view.setChannelId(chat.lounge);
        QTRY_VERIFY(!view.loading());
        // Longer than the 300 ms delay, so the late answer has had time to arrive. Without this
        // wait the checks below could pass before the case they are about has happened.
        QTest::qWait(400);
        QVERIFY(view.timeline()->indexOfId(u"01HQ8Z3K5V0000000000000999"_s) < 0);
        QVERIFY(view.timeline()->rowCount() > 0);
        QCOMPARE(view.timeline()->messages().constFirst().channelId(), chat.lounge);
    }

    void sendShowsALocalCopyThatTheEchoReplaces()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.feedback);
        const int before = view->timeline()->rowCount();
        // Replies to the second newest message rather than the newest, so a reply that simply took
        // row 0 would show up as a wrong id.
        const QString replied = view->timeline()->messages().at(1).id();
        view->composer()->startReply(replied);
        // The text has blanks in front and an invisible U+FEFF after the name; 10 is the caret at
        // its end. What is posted has to be trimmed, free of the U+FEFF, and carry the mention as
        // <@id> in place of the name.
        view->composer()->textEdited(u"  你好 @林小雨\uFEFF"_s, 10);
        QCoro::waitFor(view->composer()->sendNow());
        QCOMPARE(view->composer()->input(), QString());
        QCOMPARE(view->composer()->mode(), ChatComposer::Mode::Normal);
        QCOMPARE(view->timeline()->messages().constFirst().replies(), QStringList { replied });

        const auto posts
            = chat.server.requestsTo("POST", u"/api/channels/"_s + chat.feedback + u"/messages"_s);
        QCOMPARE(posts.size(), 1);
        const boost::json::object body
            = boost::json::parse(posts.at(0).body.toStdString()).as_object();
        const QString lin = chat.demo->world().peerId;
        QCOMPARE(QString::fromStdString(std::string(body.at("content").as_string())),
                 u"你好 <@"_s + lin + u">"_s);
        // Compared as parsed JSON, so key order and spacing do not matter. The reply is sent with
        // its mention flag off.
        QCOMPARE(
            body.at("replies"),
            boost::json::parse(R"([{"id":")" + replied.toStdString() + R"(","mention":false}])"));
        // The stand-in echoes it on the event link, and it takes the copy's place.
        QTRY_VERIFY(!view->timeline()->messages().constFirst().pending());
        // One row more, not two: the echo has to take over the local copy's row. The copy's id
        // starts with "local-", so an id without that prefix shows that the server's message is
        // now in place.
        QCOMPARE(view->timeline()->rowCount(), before + 1);
        QVERIFY(!view->timeline()->messages().constFirst().id().startsWith(u"local-"_s));
    }

    // Two messages sent in a row keep their order, pending and confirmed, and
    // the server numbers them in that order, so a reload shows the same.
    void sendsInARowKeepTheirOrder()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.feedback);
        QStringList sent;
        // send() is not awaited, unlike sendNow() in other tests, so the twelve messages are all
        // under way together and could overtake one another.
        for (int i = 0; i < 12; ++i) {
            const QString text = u"消息 "_s + QString::number(i);
            sent.append(text);
            view->composer()->textEdited(text, int(text.size()));
            view->composer()->send();
        }
        // Reads the top rows from the bottom up, which gives oldest first, as in sent: row 11 has
        // to hold "消息 0" and row 0 "消息 11".
        const auto newest = [&] {
            QStringList texts;
            for (int row = int(sent.size()) - 1; row >= 0; --row)
                texts.append(view->timeline()->messages().at(row).content());
            return texts;
        };
        // No event loop has been run by the test since the sends, so this looks at the order of
        // the local copies. The same check after confirmation shows that the echoes did not
        // reorder them.
        QCOMPARE(newest(), sent);
        const auto confirmed = [&] {
            for (int row = 0; row < sent.size(); ++row) {
                if (view->timeline()->messages().at(row).pending())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(confirmed());
        QCOMPARE(newest(), sent);
        // Ids are ULIDs, which sort as text by time. A higher row is older, so its id has to be
        // the smaller one.
        for (int row = 1; row < sent.size(); ++row)
            QVERIFY(view->timeline()->messages().at(row).id()
                    < view->timeline()->messages().at(row - 1).id());
    }

    void sendRefusals_data()
    {
        // A refusal ends in one of three ways. The content filter undoes the send and gives
        // everything back to the composer. A 503 or 429 leaves a failed row and queues the message
        // for another try. A 403 leaves the failed row but queues nothing.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("keptAsFailed");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("textRestored");
        QTest::newRow("content filter")
            << 422 << QByteArray(R"({"type":"ContentBlocked"})") << false << false << true;
        QTest::newRow("server error") << 503 << QByteArray("{}") << true << true << false;
        QTest::newRow("rate limit") << 429 << QByteArray("{}") << true << true << false;
        QTest::newRow("permanent refusal")
            << 403 << QByteArray(R"({"type":"MissingPermission"})") << true << false << false;
    }
    void sendRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, keptAsFailed);
        QFETCH(bool, queued);
        QFETCH(bool, textRestored);
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        StandinReply refusal;
        refusal.status = status;
        refusal.body = body;
        chat.server.respond("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s, refusal);
        // Starting a reply before sending lets the end of the test tell whether the reply mode
        // came back along with the text.
        view->composer()->startReply(view->timeline()->messages().constFirst().id());
        const int rows = view->timeline()->rowCount();
        QSignalSpy notices(view.get(), &ChatViewState::notice);

        StoatAttachment::Fields picked;
        picked.id = u"upload-1"_s;
        picked.filename = u"photo.png"_s;
        picked.contentType = u"image/png"_s;
        // Added straight to the model, so no upload runs and the refused POST is the one fault in
        // play.
        view->attachments()->pending()->append(StoatAttachment(std::move(picked)));

        view->composer()->textEdited(u"一条消息"_s, 4);
        QCoro::waitFor(view->composer()->sendNow());
        QCOMPARE(view->timeline()->rowCount(), keptAsFailed ? rows + 1 : rows);
        // Nothing the user chose is lost to the content filter; a failed
        // message keeps its attachments for the retry.
        QCOMPARE(view->attachments()->pending()->rowCount(), textRestored ? 1 : 0);
        if (textRestored)
            QCOMPARE(view->attachments()->pending()->attachments().constFirst().filename(),
                     u"photo.png"_s);
        if (keptAsFailed)
            QVERIFY(view->timeline()->messages().constFirst().failed());
        // The queue is waited for, while the rows and attachments above have to be right as soon
        // as sendNow() finishes.
        QTRY_COMPARE(chat.session->pendingMessages()->state().size(), queued ? 1 : 0);
        QCOMPARE(view->composer()->input(), textRestored ? u"一条消息"_s : QString());
        QCOMPARE(view->composer()->mode() == ChatComposer::Mode::Reply, textRestored);
        // The notice goes with the content filter, where no row remains to show what happened. In
        // the other cases the failed row itself tells the user.
        QCOMPARE(notices.count(), textRestored ? 1 : 0);
    }

    // Sending follows the channel's permissions where they are known; a
    // direct message, a group or a channel of a space not loaded yet has
    // none, and the server decides.
    void sendingFollowsKnownPermissions_data()
    {
        // The channel column holds either a channel type or a channel name, and the test matches
        // both. An empty event sends nothing. "%space" stands for the id of the demo space, which
        // is known only once the session exists.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("canSend");
        QTest::newRow("direct message") << u"DirectMessage"_s << QByteArray() << true;
        QTest::newRow("group") << u"Group"_s << QByteArray() << true;
        QTest::newRow("space channel") << u"闲聊"_s << QByteArray() << true;
        QTest::newRow("channel of a space not loaded")
            << u"新频道"_s
            << QByteArray(R"({"type":"ChannelCreate","_id":"01HNEWCHANNEL000000000000",)"
                          R"("channel_type":"TextChannel","server":"01HNOSUCHSPACE00000000000",)"
                          R"("name":"新频道"})")
            << true;
        QTest::newRow("space that takes the right away")
            << u"闲聊"_s
            << QByteArray(
                   R"({"type":"ServerUpdate","id":"%space","data":{"default_permissions":0}})")
            << false;
    }
    void sendingFollowsKnownPermissions()
    {
        QFETCH(QString, channel);
        QFETCH(QByteArray, event);
        QFETCH(bool, canSend);
        SignedInChat chat;
        const DemoWorld &world = chat.demo->world();
        QString channelId;
        for (const boost::json::object &entry : world.channels) {
            const QString type = QString::fromUtf8(entry.at("channel_type").as_string().c_str());
            // Null for a channel without a name, which is why it is tested before use. Such a
            // channel can still be matched by its type.
            const boost::json::value *name = entry.if_contains("name");
            if (type == channel
                || (name && QString::fromUtf8(name->as_string().c_str()) == channel))
                channelId = QString::fromUtf8(entry.at("_id").as_string().c_str());
        }
        // The channel is not in the demo world and comes into being through the event, so this id
        // has to equal the one in the ChannelCreate row.
        if (channelId.isEmpty())
            channelId = u"01HNEWCHANNEL000000000000"_s;
        const QString space
            = QString::fromUtf8(world.servers.first().at("_id").as_string().c_str());
        // A new channel has to be known to the session before a view opens on it. The permission
        // change further down is sent with the view already open, to show that the composer
        // follows it live.
        if (!event.isEmpty() && event.contains("ChannelCreate")) {
            chat.demo->events().sendText(QString::fromUtf8(event));
            QTRY_VERIFY(chat.session->derived()->channels().contains(channelId));
        }
        const auto view = chat.open(channelId);
        // The spy has to exist before the event is sent, or the change could pass unseen and the
        // wait below would time out.
        QSignalSpy changes(view->composer(), &ChatComposer::permissionsChanged);
        if (!event.isEmpty() && !event.contains("ChannelCreate")) {
            chat.demo->events().sendText(QString::fromUtf8(event).replace(u"%space"_s, space));
            QTRY_VERIFY(!changes.isEmpty());
        }
        QCOMPARE(view->composer()->canSend(), canSend);
        // The hint is the same text whether or not sending is allowed; canSend() is what decides,
        // so the check holds for all rows.
        QCOMPARE(view->composer()->disabledHint(), u"你无权限在此频道发送消息"_s);
    }

    void tooLongTextIsNotSent()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        // The limit is 2000 characters: 2001 gives a notice and leaves the text in place, 2000
        // goes through. The character used is a single UTF-16 unit, so size() equals the number of
        // characters.
        view->composer()->textEdited(QString(2001, u'字'), 0);
        QCoro::waitFor(view->composer()->sendNow());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(view->composer()->input().size(), 2001);
        view->composer()->textEdited(QString(2000, u'字'), 0);
        QCoro::waitFor(view->composer()->sendNow());
        // Counts over both attempts, so a single request also proves that the text that was too
        // long did not reach the server.
        QCOMPARE(chat.server.requestsTo("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s)
                     .size(),
                 1);
    }

    // A retry leaves the queue either way; refused by the content filter,
    // the message leaves the list and what it held returns to the composer.
    void retryLeavesTheQueue_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused by the content filter") << true;
    }
    void retryLeavesTheQueue()
    {
        QFETCH(bool, refused);
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        StandinReply down;
        down.status = 503;
        // Makes the first attempt fail with a 503, which leaves a failed row and a queue entry,
        // the state a retry starts from.
        chat.server.respond("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s, down);
        StoatAttachment::Fields picked;
        picked.id = u"upload-2"_s;
        picked.filename = u"map.png"_s;
        picked.contentType = u"image/png"_s;
        view->attachments()->pending()->append(StoatAttachment(std::move(picked)));
        view->composer()->textEdited(u"稍后再试"_s, 4);
        QCoro::waitFor(view->composer()->sendNow());
        QTRY_COMPARE(chat.session->pendingMessages()->state().size(), 1);
        // Kept as a copy because the retry changes the row or removes it, while the id is still
        // needed to look for it afterwards.
        const StoatMessage failed = view->timeline()->messages().constFirst();
        QVERIFY(failed.failed());
        QCOMPARE(view->attachments()->pending()->rowCount(), 0);

        // The stand-in's own route answers again once the fault is gone.
        chat.server.route("POST", u"/api/channels/:channel/messages"_s,
                          [&](const StandinRequest &) {
                              StandinReply answer;
                              answer.status = refused ? 422 : 200;
                              answer.body = refused ? R"({"type":"ContentBlocked"})"
                                                    : R"({"_id":"01HQ8Z3K5V0000000000000777"})";
                              return answer;
                          });
        QCoro::waitFor(view->composer()->retryNow(failed.id()));
        QTRY_COMPARE(chat.session->pendingMessages()->state().size(), 0);
        // An accepted message stays under its local id for now. This route answers the POST but
        // sends no echo over the event link, so the row has left the failed state and is still
        // pending.
        QCOMPARE(view->timeline()->indexOfId(failed.id()) >= 0, !refused);
        if (!refused)
            QVERIFY(view->timeline()->messages().constFirst().pending());
        QCOMPARE(view->composer()->input(), refused ? u"稍后再试"_s : QString());
        QCOMPARE(view->attachments()->pending()->rowCount(), refused ? 1 : 0);
        const auto posts
            = chat.server.requestsTo("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s);
        QCOMPARE(posts.size(), 2);
        // Both attempts carry the same nonce, so the retry presents itself to the server as the
        // same message and not as a second one.
        QCOMPARE(boost::json::parse(posts.at(0).body.toStdString()).at("nonce"),
                 boost::json::parse(posts.at(1).body.toStdString()).at("nonce"));
    }

    void editKeepsTextAndModeWhenItFails_data()
    {
        // Each status has its own notice; apart from that the outcome has to be the same, with the
        // edit still open.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("content filter") << 422 << u"内容包含不当信息，请修改后重试"_s;
        QTest::newRow("other failure") << 500 << u"编辑失败"_s;
    }
    void editKeepsTextAndModeWhenItFails()
    {
        QFETCH(int, status);
        QFETCH(QString, notice);
        SignedInChat chat;
        const auto view = chat.open(chat.feedback);
        // The newest message in this channel is expected to be the demo account's own. The check
        // after it makes a change in the demo data fail here and not in the edit.
        const StoatMessage own = view->timeline()->messages().constFirst();
        QCOMPARE(own.authorId(), chat.demo->world().selfId);
        StandinReply refusal;
        refusal.status = status;
        refusal.body = status == 422 ? R"({"type":"ContentBlocked"})" : "{}";
        chat.server.respond("PATCH", u"/api/channels/:channel/messages/:message"_s, refusal);
        QSignalSpy notices(view.get(), &ChatViewState::notice);

        view->composer()->startEdit(own.id());
        QCOMPARE(view->composer()->input(), own.content());
        view->composer()->textEdited(u"改过的文字"_s, 5);
        QCoro::waitFor(view->composer()->sendNow());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), notice);
        // After a failure the user can correct the text and send again: edit mode and the new text
        // stay, while the timeline row shows the old content.
        QCOMPARE(view->composer()->mode(), ChatComposer::Mode::Edit);
        QCOMPARE(view->composer()->input(), u"改过的文字"_s);
        QCOMPARE(view->timeline()->messages().constFirst().content(), own.content());
    }

    void editChangesTheRow()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.feedback);
        const StoatMessage own = view->timeline()->messages().constFirst();
        view->composer()->startEdit(own.id());
        view->composer()->textEdited(u"按发送人筛选"_s, 6);
        QCoro::waitFor(view->composer()->sendNow());
        QCOMPARE(view->composer()->mode(), ChatComposer::Mode::Normal);
        // Checked without a wait, so the row has to carry the new text and an edit time by the
        // time sendNow() finishes.
        QCOMPARE(view->timeline()->messages().constFirst().content(), u"按发送人筛选"_s);
        QVERIFY(view->timeline()->messages().constFirst().editedAt().has_value());
    }

    void draftIsSavedAfterAPauseAndNotAfterASend()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        // Shortens the pause before a draft is saved to 20 ms, so the test need not sit through
        // the usual one. The second argument is the composer's clock.
        view->composer()->setTiming(std::chrono::milliseconds(20),
                                    [] { return QDateTime::currentDateTimeUtc(); });
        view->composer()->textEdited(u"草稿"_s, 2);
        QTRY_COMPARE(chat.session->drafts()->draft(chat.lounge), u"草稿"_s);

        view->composer()->textEdited(u"马上发送"_s, 4);
        QCoro::waitFor(view->composer()->sendNow());
        // Three times the pause, so a save still scheduled from the last edit would have fired by
        // now. The draft has to be empty, which also means that the one saved earlier was removed
        // by the send.
        QTest::qWait(60);
        QCOMPARE(chat.session->drafts()->draft(chat.lounge), QString());
    }

    void typingNoticeAtMostEveryThreeSeconds()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The composer reads the time from the now variable, which typed() moves forward, so three
        // seconds pass without real waiting.
        view->composer()->setTiming(std::chrono::milliseconds(600), [&now] { return now; });
        const auto typed = [&](const QString &text, qint64 msLater) {
            now = now.addMSecs(msLater);
            view->composer()->textEdited(text, int(text.size()));
        };
        // On the test's clock the edits fall at 0, 1000, 3000, 3001 and 3002 ms. The first sends a
        // notice, the second is too early, and the third is exactly at the limit and sends again.
        // The last comes 2 ms after that second notice, so the total stays at two.
        typed(u"a"_s, 0);
        typed(u"ab"_s, 1000);
        typed(u"abc"_s, 2000); // exactly 3 s after the notice
        typed(u""_s, 1); // emptied: nothing
        typed(u"abcd"_s, 1); // 3.002 s
        QTRY_COMPARE(chat.demo->events().received("BeginTyping").size(), 2);
        // Leaves a wrongly sent third notice time to arrive; the wait above ends as soon as there
        // are two.
        QTest::qWait(50);
        QCOMPARE(chat.demo->events().received("BeginTyping").size(), 2);
    }

    void mentionQuery_data()
    {
        // The query is the text between the "@" and the caret: "hi @li" with the caret at 6 gives
        // "li". The "@" has to stand at the start or after a space, and a space or "<" behind it
        // closes the query. Up to 20 characters are accepted. A caret of -1 means that there is no
        // single caret position.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("query");
        QTest::newRow("at the start") << u"@"_s << 1 << true << QString();
        QTest::newRow("after a space") << u"hi @li"_s << 6 << true << u"li"_s;
        QTest::newRow("after a letter") << u"mail@li"_s << 7 << false << QString();
        QTest::newRow("space after it") << u"@li n"_s << 5 << false << QString();
        QTest::newRow("second at") << u"@li@"_s << 4 << false << QString();
        QTest::newRow("angle bracket") << u"@<"_s << 2 << false << QString();
        QTest::newRow("20 characters")
            << u"@"_s + QString(20, u'a') << 21 << true << QString(20, u'a');
        QTest::newRow("21 characters") << u"@"_s + QString(21, u'a') << 22 << false << QString();
        QTest::newRow("caret at the start") << u"@li"_s << 0 << false << QString();
        QTest::newRow("no collapsed caret") << u"@li"_s << -1 << false << QString();
    }
    void mentionQuery()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(bool, open);
        QFETCH(QString, query);
        // mentionAt is called on the class with just text and caret, so these cases need no
        // session or server.
        const auto found = ChatComposer::mentionAt(text, caret);
        QCOMPARE(found.has_value(), open);
        if (found)
            QCOMPARE(found->first, query);
    }

    void mentionListAndInsertion()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        ChatComposer *composer = view->composer();
        composer->textEdited(u"你好 @"_s, 4);
        QVERIFY(composer->mentionOpen());
        // Read in full before the next edit, which filters the list anew. The six entries are the
        // two group mentions followed by four users.
        const QList<MentionOption> &options = composer->mentions()->options();
        QCOMPARE(options.size(), 6);
        QCOMPARE(options.at(0).id, u"everyone"_s);
        QCOMPARE(options.at(1).id, u"here"_s);
        // Online users first: 王芳 is offline and comes last.
        QCOMPARE(options.constLast().name, u"王芳"_s);

        composer->textEdited(u"你好 @林"_s, 5);
        QCOMPARE(composer->mentions()->rowCount(), 1);
        QSignalSpy replaced(composer, &ChatComposer::inputReplaced);
        // Takes option 0 with the caret at 5. The "@林" before the caret is replaced: "你好 " has 3
        // characters and "@林小雨 " has 5, so the caret lands at 8, which the signal reports as its
        // second argument.
        composer->applyMention(0, 5);
        QCOMPARE(composer->input(), u"你好 @林小雨 "_s);
        QCOMPARE(replaced.at(0).at(1).toInt(), 8);
        QVERIFY(!composer->mentionOpen());
    }

    void typingLineNamesTheTypers()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        const DemoWorld &world = chat.demo->world();
        // Four people start typing, yet the line names two and covers the others with 等, so it
        // does not grow with the number of typers.
        for (int i = 0; i < 4; ++i) {
            chat.demo->events().send({ { "type", "ChannelStartTyping" },
                                       { "channel", chat.lounge.toStdString() },
                                       { "user", world.users.at(i).at("_id") } });
        }
        QTRY_COMPARE(view->typingText(), u"林小雨、陈大文 等 正在输入..."_s);
    }

    // A reaction shows at once; a refused request quietly takes it back.
    void reactionToggleIsOptimistic_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << 204 << true;
        QTest::newRow("refused") << 403 << false;
    }
    void reactionToggleIsOptimistic()
    {
        QFETCH(int, status);
        QFETCH(bool, kept);
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        const StoatMessage target = view->timeline()->messages().at(1);
        const QString self = chat.demo->world().selfId;
        // The toggle has to add the reaction for this test, so the account must not have reacted
        // yet; otherwise no PUT would be sent.
        QVERIFY(!target.reactions().value(u"🌟"_s).contains(self));
        StandinReply answer;
        answer.status = status;
        chat.server.respond("PUT", u"/api/channels/:channel/messages/:message/reactions/:emoji"_s,
                            answer);

        view->toggleReaction(target.id(), u"🌟"_s);
        // Compared directly after the call, with no wait for the server, so the reaction can only
        // come from the local change.
        QCOMPARE(view->timeline()->messages().at(1).reactions().value(u"🌟"_s),
                 QStringList { self });
        // The emoji is part of the path and is sent as its percent-encoded UTF-8 bytes.
        QTRY_COMPARE(chat.server
                         .requestsTo("PUT",
                                     u"/api/channels/"_s + chat.lounge + u"/messages/"_s
                                         + target.id() + u"/reactions/%F0%9F%8C%9F"_s)
                         .size(),
                     1);
        // When refused, the emoji's whole entry has to go. An entry left behind with an empty list
        // of users would still count as contained.
        QTRY_COMPARE(view->timeline()->messages().at(1).reactions().contains(u"🌟"_s), kept);
    }

    void copyPutsTheStoredContentOnTheClipboard()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        const StoatMessage mention = view->timeline()->messages().at(2);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        view->copyMessage(mention.id());
        // The clipboard gets the content as stored, so a mention is copied in its raw form and not
        // as the name shown on screen.
        QCOMPARE(QGuiApplication::clipboard()->text(), mention.content());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), u"已复制"_s);
        QCOMPARE(notices.at(0).at(2).toInt(), 1000);
    }

    // Events come over the event link, in the chat server's published form.
    void timelineFollowsLiveEvents()
    {
        SignedInChat chat;
        const auto view = chat.open(chat.lounge);
        const int rows = view->timeline()->rowCount();
        // Rows have to be inserted, changed and removed one by one. A model reset would make an
        // attached view rebuild itself, so the count is checked to be zero at the very end.
        QSignalSpy resets(view->timeline(), &QAbstractItemModel::modelReset);
        const std::string peer = chat.demo->world().peerId.toStdString();
        const std::string lounge = chat.lounge.toStdString();
        // The second argument keeps this id apart from the other message's, even if both are made
        // within the same millisecond.
        const std::string id = ulidAt(QDateTime::currentDateTime(), 2).toStdString();
        const auto send = [&](boost::json::object event) {
            chat.demo->events().send(event);
        };

        // A message for another channel goes first. Once the lounge's message has arrived after
        // it, a growth of exactly one row shows that the first was left out.
        send({ { "type", "Message" },
               { "_id", ulidAt(QDateTime::currentDateTime(), 1).toStdString() },
               { "channel", chat.feedback.toStdString() },
               { "author", peer },
               { "content", "别处" } });
        send({ { "type", "Message" },
               { "_id", id },
               { "channel", lounge },
               { "author", peer },
               { "content", "这里" } });
        QTRY_COMPARE(view->timeline()->rowCount(), rows + 1);
        QCOMPARE(view->timeline()->messages().constFirst().content(), u"这里"_s);

        send({ { "type", "MessageReact" },
               { "id", id },
               { "channel_id", lounge },
               { "channel", lounge },
               { "user_id", peer },
               { "emoji_id", "👍" },
               { "emoji", "👍" } });
        QTRY_COMPARE(view->timeline()->messages().constFirst().reactions().keys(),
                     QStringList { u"👍"_s });
        send({ { "type", "MessageUpdate" },
               { "id", id },
               { "channel", lounge },
               { "data", boost::json::object { { "content", "改过" } } } });
        QTRY_COMPARE(view->timeline()->messages().constFirst().content(), u"改过"_s);
        // The deletion brings the count back to where it began, so the one inserted row is gone
        // and no other was touched.
        send({ { "type", "MessageDelete" }, { "id", id }, { "channel", lounge } });
        QTRY_COMPARE(view->timeline()->rowCount(), rows);
        QCOMPARE(resets.count(), 0);
    }
};

// The clipboard test needs a GUI application object, which this macro creates before it runs the
// slots.
QTEST_MAIN(TestChatViewState)
#include "tst_chat_view_state.moc"
