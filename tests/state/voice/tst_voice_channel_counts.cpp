#include "await_task.h"
#include "demo_session.h"
#include "standin_admin.h"
#include "state/voice/voice_channel_counts.h"

#include <QElapsedTimer>
#include <QTest>

namespace json = boost::json;
using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {
const QString roomsPath = u"/api/v1/public/voice/rooms"_s;
}

class TstVoiceChannelCounts : public QObject
{
    Q_OBJECT
private slots:
    void signedOutAsksNothing();
    void fetchesAtOnceThenWithoutOverlap();
    void failedReadEmptiesTheCounts();
};

void TstVoiceChannelCounts::signedOutAsksNothing()
{
    DemoSession session(DemoSession::Start::signedOut);
    VoiceChannelCounts counts(session.state(), std::chrono::milliseconds(10));
    // Spans about five periods of 10 ms, so a poll that ran without a sign-in would show up in the
    // request log.
    QTest::qWait(50);
    QVERIFY(counts.counts().isEmpty());
    QVERIFY(session.server().requestsTo("GET", roomsPath).isEmpty());
}

void TstVoiceChannelCounts::fetchesAtOnceThenWithoutOverlap()
{
    DemoSession session;
    AdminHostOnLoopback adminHost(session.server());
    // Each answer takes longer than the period.
    constexpr int answerMs = 60;
    auto arrivals = std::make_shared<QList<qint64>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The answer carries the number of requests so far, so a count tells which answer was applied:
    // c1 is 1 after the first answer and 3 after the third.
    session.server().route("GET", roomsPath, [arrivals, clock](const StandinRequest &) {
        arrivals->append(clock->elapsed());
        return StandinReply::json({ { "rooms", { { "c1", int(arrivals->size()) } } } })
            .after(answerMs);
    });
    VoiceChannelCounts counts(session.state(), std::chrono::milliseconds(10));
    // No request can have been answered yet, because the event loop has not run since the
    // constructor.
    QCOMPARE(arrivals->size(), 0);
    QTRY_COMPARE(counts.countIn(u"c1"_s), 1); // the immediate fetch
    QTRY_VERIFY(arrivals->size() >= 4);
    // Reads that wait for each other lie at least 60 ms apart, less 5 ms for timer jitter; a read
    // started on every period would show gaps near 10 ms.
    for (qsizetype i = 1; i < arrivals->size(); ++i)
        QVERIFY2(arrivals->at(i) - arrivals->at(i - 1) >= answerMs - 5, "two reads overlapped");
    // Four requests without overlap mean that three answers are already in.
    QVERIFY(counts.countIn(u"c1"_s) >= 3);
}

void TstVoiceChannelCounts::failedReadEmptiesTheCounts()
{
    DemoSession session;
    AdminHostOnLoopback adminHost(session.server());
    session.server().respond("GET", roomsPath,
                             StandinReply::json({ { "rooms", { { "c1", 3 } } } }));
    VoiceChannelCounts counts(session.state(), std::chrono::milliseconds(20));
    QTRY_COMPARE(counts.countIn(u"c1"_s), 3);
    // Swapped in while the poll runs, so a later read fails and the 3 held so far has to go.
    session.server().respond("GET", roomsPath, StandinReply::error(500, "InternalError"));
    QTRY_VERIFY(counts.counts().isEmpty());
}

QTEST_MAIN(TstVoiceChannelCounts)
#include "tst_voice_channel_counts.moc"
