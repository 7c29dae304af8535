/*
 * Exercises channel search, the pinned list and message previews. The session tests build their
 * own DemoSession, bind a state object to it with setSession and setChannelId, act, and let the
 * QTRY macros run the event loop until the reply is in. They check two sides: the flags and model
 * rows of the state, and the requests the server recorded. Where a test needs a slow or failing
 * reply, it replaces the search route first. Previews need no session and are checked by feeding
 * JSON to messagePreview.
 */
#include "demo_session.h"
#include "features/chat_page/channel_search_state.h"
#include "features/chat_page/message_hits.h"
#include "features/chat_page/pinned_messages_state.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString searchPattern = u"/api/channels/:channel/search"_s;

// A search answer of one message whose text is the query.
json::array hitFor(const QString &channelId, const QString &authorId, const QString &query)
{
    // Echoing the query lets staleAnswerIsDropped tell from the preview text which of its two
    // requests filled the model.
    return json::array { json::object { { "_id", "01HQ8Z3K5V0000000000000999" },
                                        { "channel", channelId.toStdString() },
                                        { "author", authorId.toStdString() },
                                        { "content", query.toStdString() } } };
}

// Rows are collected in model order, so one comparison checks count, order and text. An empty
// model gives an empty list.
QStringList previews(const MessageHitModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row).data(MessageHitModel::PreviewRole).toString());
    return list;
}

// Requests are matched by the concrete channel path. at("query") throws when a body has no such
// key, so this must not be used where a pinned list was loaded for the same channel.
QStringList queriesSent(const StandinServer &server, const QString &channelId)
{
    QStringList queries;
    for (const StandinRequest &request :
         server.requestsTo("POST", u"/api/channels/"_s + channelId + u"/search"_s)) {
        queries.append(
            QString::fromStdString(std::string(request.json.as_object().at("query").as_string())));
    }
    return queries;
}

} // namespace

// The channel search (debounce, Enter, stale answers, failures) and the
// pinned list, against the demo stand-in.
class TestChannelSearch : public QObject
{
    Q_OBJECT

private slots:
    void debounceAndEnter()
    {
        DemoSession demo;
        const QString books = demo.channelNamed("本周书目");
        ChannelSearchState search;
        search.setSession(&demo.state());
        search.setChannelId(books);
        // 40 ms is short enough to sit through here, yet both edits below fall within it as no
        // event loop runs between them.
        search.setDebounceInterval(40);
        QCOMPARE(search.hint(), u"搜索 #本周书目 的消息"_s);

        // Two keystrokes within the wait: one request, for both.
        search.edit(u"活"_s);
        // The trailing space must not reach the server: the query expected below is the trimmed
        // "活着".
        search.edit(u"活着 "_s);
        // Loading is already true while the wait runs, before a request has gone out.
        QVERIFY(search.loading());
        QTRY_VERIFY(search.searched());
        QCOMPARE(queriesSent(demo.server(), books), QStringList { u"活着"_s });
        QVERIFY(!search.loading());
        QCOMPARE(previews(*search.results()),
                 QStringList { u"本周读《活着》，周六下午两点线上分享。"_s });
        QCOMPARE(search.results()->index(0).data(MessageHitModel::AuthorNameRole).toString(),
                 u"演示用户"_s);
        // Search hits carry a date, whereas pinnedStates expects the same role to be empty.
        QVERIFY(
            !search.results()->index(0).data(MessageHitModel::DateTextRole).toString().isEmpty());

        // White space only (the byte-order mark too): back to the hint, no
        // request.
        demo.server().clearRequests();
        // Each round first types a real character, so a wait is pending that the blank text must
        // cancel. U+FEFF needs its own handling because QString::trimmed() does not count it as
        // white space.
        for (const QString &blank : { u"   "_s, u"\uFEFF"_s, u" \u3000\uFEFF\t"_s }) {
            search.edit(u"活"_s);
            search.edit(blank);
            QVERIFY(!search.loading());
            QVERIFY(!search.searched());
            QCOMPARE(search.results()->rowCount(), 0);
            search.submit(blank);
            QVERIFY(!search.loading());
        }
        // Twice the 40 ms wait: a timer left running by the loop would have fired and shown up as
        // a request.
        QTest::qWait(80);
        QCOMPARE(queriesSent(demo.server(), books), QStringList());

        // Enter right after typing searches at once; the wait is dropped.
        search.setDebounceInterval(60'000);
        search.edit(u"沉重"_s);
        search.submit(u"沉重"_s);
        QTRY_VERIFY(search.searched());
        QCOMPARE(queriesSent(demo.server(), books), QStringList { u"沉重"_s });
        QCOMPARE(search.results()->rowCount(), 1);
    }

    void staleAnswerIsDropped()
    {
        DemoSession demo;
        const QString books = demo.channelNamed("本周书目");
        const QString author = demo.demo().world().selfId;
        demo.server().route("POST", searchPattern, [books, author](const StandinRequest &request) {
            const QString query = QString::fromStdString(
                std::string(request.json.as_object().at("query").as_string()));
            StandinReply reply = StandinReply::json(hitFor(books, author, query));
            // Just the one-character query is held back, by 300 ms, so the two answers arrive in
            // the opposite order to their requests.
            return query == u"读"_s ? reply.after(300) : reply;
        });
        ChannelSearchState search;
        search.setSession(&demo.state());
        search.setChannelId(books);

        search.submit(u"读"_s);
        // The first request must have reached the server before the second submit; otherwise there
        // might be no late answer to drop.
        QTRY_COMPARE(queriesSent(demo.server(), books).size(), 1);
        search.submit(u"读书"_s);
        QTRY_VERIFY(search.searched());
        QCOMPARE(previews(*search.results()), QStringList { u"读书"_s });
        // The slow answer for the shorter text arrives later and changes nothing.
        QSignalSpy reset(search.results(), &QAbstractItemModel::modelReset);
        // 400 ms outlasts the 300 ms delay, so the late answer falls inside this wait. The spy was
        // attached after the good result came in and counts later resets alone; the preview check
        // below also catches a change made without a reset.
        QTest::qWait(400);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(previews(*search.results()), QStringList { u"读书"_s });
    }

    void failureKeepsResults()
    {
        DemoSession demo;
        const QString books = demo.channelNamed("本周书目");
        ChannelSearchState search;
        search.setSession(&demo.state());
        search.setChannelId(books);
        search.submit(u"活着"_s);
        QTRY_VERIFY(search.searched());
        QCOMPARE(search.results()->rowCount(), 1);

        // Replaced after the first search, which has to succeed so that there is a row to keep.
        demo.server().respond("POST", searchPattern, StandinReply::error(500, "InternalError"));
        search.submit(u"分享"_s);
        // Checked at once, since the poll for the end of loading would pass straight away if the
        // search had never begun.
        QVERIFY(search.loading());
        QTRY_VERIFY(!search.loading());
        // After the 500 the state still counts as searched and still shows the one row for "活着".
        QVERIFY(search.searched());
        QCOMPARE(search.results()->rowCount(), 1);
    }

    void pinnedStates()
    {
        DemoSession demo;
        const QString books = demo.channelNamed("本周书目");
        {
            PinnedMessagesState pinned;
            pinned.setSession(&demo.state());
            pinned.setChannelId(books);
            // Setting the channel starts the load by itself, and the status changes before the
            // event loop runs.
            QCOMPARE(pinned.status(), PinnedMessagesState::Status::Loading);
            QTRY_COMPARE(pinned.status(), PinnedMessagesState::Status::Loaded);
            QCOMPARE(previews(*pinned.messages()),
                     QStringList { u"本周读《活着》，周六下午两点线上分享。"_s });
            QCOMPARE(pinned.messages()->index(0).data(MessageHitModel::DateTextRole).toString(),
                     QString());
            const QList<StandinRequest> sent
                = demo.server().requestsTo("POST", u"/api/channels/"_s + books + u"/search"_s);
            QCOMPARE(sent.size(), 1);
            // The pinned list uses the search endpoint with a flag in place of a query. Comparing
            // parsed values makes the key order irrelevant.
            QCOMPARE(sent.first().json, json::parse(R"({"pinned":true,"limit":100})"));
        }
        {
            PinnedMessagesState pinned;
            pinned.setSession(&demo.state());
            pinned.setChannelId(demo.channelNamed("意见反馈"));
            // An answer without messages has its own status, distinct from Loaded with no rows.
            QTRY_COMPARE(pinned.status(), PinnedMessagesState::Status::Empty);
        }
        // This replaces the route for the whole server, so the two successful cases have to come
        // first.
        demo.server().respond("POST", searchPattern, StandinReply::error(500, "InternalError"));
        PinnedMessagesState pinned;
        pinned.setSession(&demo.state());
        pinned.setChannelId(books);
        QTRY_COMPARE(pinned.status(), PinnedMessagesState::Status::Failed);
    }

    void previewText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("attachment");
        QTest::addColumn<QString>("preview");

        // Text wins over an attachment; the placeholders in the last two rows appear just when the
        // content is empty.
        QTest::newRow("text") << u"你好"_s << true << u"你好"_s;
        QTest::newRow("known mention") << u"<@U1> 来了"_s << false << u"@小林 来了"_s;
        QTest::newRow("unknown mention") << u"<@U9> 来了"_s << false << u"<@U9> 来了"_s;
        QTest::newRow("attachment only") << QString() << true << u"[附件]"_s;
        QTest::newRow("nothing") << QString() << false << u"[消息]"_s;
    }
    void previewText()
    {
        QFETCH(QString, content);
        QFETCH(bool, attachment);
        QFETCH(QString, preview);
        json::object message { { "_id", "M1" },
                               { "channel", "C1" },
                               { "author", "U1" },
                               { "content", content.toStdString() } };
        // Without an attachment the key is left out altogether, not sent as an empty array.
        if (attachment) {
            message["attachments"]
                = json::array { json::object { { "_id", "F1" },
                                               { "tag", "attachments" },
                                               { "filename", "a.png" },
                                               { "content_type", "image/png" } } };
        }
        // U1 is the one known user, so <@U1> becomes "@小林" while <@U9> stays as written.
        UserMap users;
        users.insert(u"U1"_s,
                     StoatUser::fromJson(json::object { { "_id", "U1" }, { "username", "小林" } }));
        QCOMPARE(messagePreview(StoatMessage::fromJson(message), users), preview);
    }
};

QTEST_MAIN(TestChannelSearch)
#include "tst_channel_search.moc"
