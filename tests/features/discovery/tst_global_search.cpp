#include "demo_session.h"
#include "features/search/global_search_state.h"
#include "standin_chat.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Member order matters: server and session are references into demoSession, which must be built
// first. The search is declared last and so destroyed first, while the session it points to still
// exists.
struct SearchFixture
{
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    AppState &session = demoSession.state();
    GlobalSearchState search;

    SearchFixture() { search.setSession(&session); }

    // Search requests sent.
    qsizetype searchRequests() const
    {
        qsizetype count = 0;
        for (const StandinRequest &request : server.requests()) {
            if (request.method == "POST" && request.path.endsWith(u"/search"_s))
                ++count;
        }
        return count;
    }
    // Channels that are not voice channels and may be read (or whose
    // rights are unknown).
    qsizetype searchedTextChannels()
    {
        qsizetype count = 0;
        for (const StoatChannel &channel : session.derived()->channels().values()) {
            const ChannelPermissionSet permissions
                = session.derived()->channelPermissions(channel.id());
            // Unknown rights count as readable, so a channel is left out for its rights when they
            // are known and forbid viewing. The Boolean adds 0 or 1 to the count.
            count += !channel.isVoice() && (!permissions.known() || permissions.canViewChannel());
        }
        return count;
    }
};

} // namespace

class TestGlobalSearch : public QObject
{
    Q_OBJECT

private slots:
    // Two keystrokes within 400 ms: one search, for both characters, sent
    // to every channel that is not a voice channel.
    void typingIsDebounced()
    {
        SearchFixture fixture;
        fixture.search.textChanged(u"活"_s);
        // Loading is already reported during the typing pause, before a request has been sent.
        QVERIFY(fixture.search.loading());
        fixture.search.textChanged(u"活着"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 5000);
        // Equal counts show that one round was sent. If the first keystroke had searched too,
        // there would be twice as many requests.
        QCOMPARE(fixture.searchRequests(), fixture.searchedTextChannels());
        for (const StandinRequest &request : fixture.server.requests()) {
            if (request.path.endsWith(u"/search"_s)) {
                QCOMPARE(request.json.at("query").as_string(), "活着");
                QCOMPARE(request.json.at("limit").as_int64(), 20);
            }
        }
        QVERIFY(fixture.search.results()->rowCount() > 0);
        QVERIFY(fixture.search.error().isEmpty());
    }

    // A text channel that carries a "voice" object is a voice channel too:
    // it is not searched.
    void channelsWithAVoiceObjectAreNotSearched()
    {
        SearchFixture fixture;
        const QString lounge = fixture.demoSession.channelNamed("闲聊");
        // Counted before the update, so that the drop by exactly one can be checked afterwards.
        // This needs the lounge to be a readable text channel at the start.
        const qsizetype before = fixture.searchedTextChannels();
        fixture.session.events()->route(boost::json::object {
            { "type", "ChannelUpdate" },
            { "id", lounge.toStdString() },
            { "data", boost::json::object { { "voice", boost::json::object {} } } } });
        // The event takes effect before route() returns, so no waiting is needed here.
        QVERIFY(fixture.session.derived()->channels().find(lounge)->isVoice());
        QCOMPARE(fixture.searchedTextChannels(), before - 1);
        fixture.search.submit(u"活着"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 5000);
        QCOMPARE(fixture.searchRequests(), fixture.searchedTextChannels());
        // The totals could also match if the wrong channel had been skipped, so the lounge's own
        // search path is checked as well.
        QCOMPARE(
            fixture.server.requestsTo("POST", u"/api/channels/"_s + lounge + u"/search"_s).size(),
            0);
    }

    void enterSearchesAtOnceAndEmptyChangesNothing()
    {
        SearchFixture fixture;
        // Text of spaces alone counts as empty: submit returns without starting a search.
        fixture.search.submit(u"   "_s);
        QVERIFY(!fixture.search.loading());
        fixture.search.submit(u"活着"_s);
        QVERIFY(fixture.search.loading());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 1000); // no 400 ms wait
    }

    // Clearing the field while a search runs shows the hint; the late
    // answer is dropped, success or failure.
    void lateAnswersAreDropped_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }
    void lateAnswersAreDropped()
    {
        QFETCH(bool, fails);
        SearchFixture fixture;
        // The :id pattern matches the search path of every channel. The 300 ms delay keeps the
        // answers under way while the field is cleared.
        fixture.server.respond("POST", u"/api/channels/:id/search"_s,
                               (fails ? StandinReply::error(500, "InternalError")
                                      : StandinReply::json(boost::json::array {}))
                                   .after(300));
        fixture.search.submit(u"活着"_s);
        fixture.search.textChanged(QString());
        // Nothing visible marks a dropped answer, so the test waits a fixed 600 ms, twice the
        // reply delay, before checking that the state is still untouched.
        QTest::qWait(600);
        QVERIFY(!fixture.search.loading());
        QVERIFY(!fixture.search.searched());
        QVERIFY(fixture.search.error().isEmpty());
    }

    void oneFailedChannelFailsTheSearch()
    {
        SearchFixture fixture;
        // Here all the channels answer 500. The search still ends, so searched() becomes true, but
        // with an error text. A 403 is treated differently, as the next test shows.
        fixture.server.respond("POST", u"/api/channels/:id/search"_s,
                               StandinReply::error(500, "InternalError"));
        fixture.search.submit(u"活着"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 5000);
        QCOMPARE(fixture.search.error(), u"搜索失败，请检查网络后重试"_s);
    }

    // A channel the server refuses to search counts as no hits; the others
    // still answer.
    void aRefusedChannelHasNoHits()
    {
        SearchFixture fixture;
        const QString lounge = fixture.demoSession.channelNamed("闲聊");
        fixture.server.respond("POST", u"/api/channels/"_s + lounge + u"/search"_s,
                               StandinReply::error(403, "MissingPermission"));
        fixture.search.submit(u"活着"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 5000);
        QVERIFY(fixture.search.error().isEmpty());
        for (const StoatMessage &hit : fixture.search.results()->hits())
            QVERIFY(hit.channelId() != lounge);
    }

    void rowsShowTheirChannelAndOpenIt()
    {
        SearchFixture fixture;
        fixture.search.submit(u"活着"_s);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.search.searched(), 5000);
        GlobalSearchModel *results = fixture.search.results();
        QVERIFY(results->rowCount() > 0);
        const QModelIndex first = results->index(0, 0);
        QVERIFY(!results->data(first, GlobalSearchModel::ChannelLabelRole).toString().isEmpty());
        // Only the length of the date text is checked, so the test does not depend on the day of
        // the demo messages.
        QCOMPARE(results->data(first, GlobalSearchModel::DateRole).toString().size(), 10);
        QVERIFY(fixture.search.openHit(0));
        // openHit has selected the hit's channel by the time it returns, so the selection can be
        // compared at once.
        QCOMPARE(fixture.session.derived()->selectedChannelId(),
                 results->data(first, GlobalSearchModel::ChannelIdRole).toString());
    }
};

QTEST_MAIN(TestGlobalSearch)
#include "tst_global_search.moc"
