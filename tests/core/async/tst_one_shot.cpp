/*
 * Checks a result that is settled once and can be awaited by several coroutines. Each test starts
 * helper coroutines that run at once up to their first suspension and write what they saw into a
 * shared Outcome. The test then settles the shot and inspects the Outcome before or after the
 * event loop has run. Checks made straight after a settlement therefore see suspended waiters,
 * while QTRY_VERIFY spins the loop so that they can resume.
 */
#include "core/async/one_shot.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;
using zuvo::OneShot;
using zuvo::OneShotTimeout;

namespace {

// What one awaiting coroutine saw.
struct Outcome
{
    // Set as the last step of a waiter, so once it is true the other fields are final.
    bool done = false;
    std::optional<int> value;
    QString error;
    bool timedOut = false;
};

// The shot and the Outcome are taken by value because the callers drop the returned task: the
// coroutine frame keeps its own copies alive across the suspension. With no limit the shot itself
// is awaited, otherwise its timed wait.
QCoro::Task<void> awaitValue(OneShot<int> shot, std::shared_ptr<Outcome> out,
                             std::optional<std::chrono::milliseconds> limit)
{
    try {
        if (limit)
            out->value = co_await shot.wait(*limit);
        else
            out->value = co_await shot;
    } catch (const OneShotTimeout &) {
        // A timeout sets only this flag and leaves error empty, so tests can tell it from a
        // rejection.
        out->timedOut = true;
    } catch (const std::runtime_error &error) {
        out->error = QString::fromUtf8(error.what());
    }
    out->done = true;
}

QCoro::Task<void> awaitVoid(OneShot<void> shot, std::shared_ptr<Outcome> out)
{
    // Nothing is caught here, so done stays false if the await throws.
    co_await shot;
    out->done = true;
}

} // namespace

class TestOneShot : public QObject
{
    Q_OBJECT

private slots:
    void resolvedBeforeAwaitGivesValueAtOnce()
    {
        OneShot<int> shot;
        QVERIFY(shot.resolve(7));
        auto out = std::make_shared<Outcome>();
        awaitValue(shot, out, std::nullopt);
        QVERIFY(out->done);
        QCOMPARE(out->value, 7);
    }

    void awaitingCoroutineResumesFromEventLoopNotInsideResolve()
    {
        OneShot<int> shot;
        auto first = std::make_shared<Outcome>();
        auto second = std::make_shared<Outcome>();
        awaitValue(shot, first, std::nullopt);
        awaitValue(shot, second, 1s);
        QVERIFY(shot.isPending());

        QVERIFY(shot.resolve(42));
        QVERIFY(!shot.isPending());
        // Control has not returned to the event loop since resolve(), so neither waiter may have
        // continued yet, although the shot is no longer pending.
        QVERIFY(!first->done);
        QVERIFY(!second->done);

        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(first->value, 42);
        QCOMPARE(second->value, 42);
        QVERIFY(!second->timedOut);
    }

    void firstSettlementWins()
    {
        OneShot<int> shot;
        QVERIFY(shot.reject(std::runtime_error("refused")));
        QVERIFY(!shot.resolve(1));
        QVERIFY(!shot.reject(std::runtime_error("other")));

        auto out = std::make_shared<Outcome>();
        awaitValue(shot, out, std::nullopt);
        // The shot was settled before the await, so the rejection arrives without a turn of the
        // event loop.
        QVERIFY(out->done);
        QVERIFY(!out->value);
        QCOMPARE(out->error, QStringLiteral("refused"));
    }

    void rejectionReachesPendingAwaiter()
    {
        OneShot<int> shot;
        auto out = std::make_shared<Outcome>();
        awaitValue(shot, out, 1s);
        shot.reject(std::runtime_error("closed"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->error, QStringLiteral("closed"));
        QVERIFY(!out->timedOut);
    }

    void timedOutWaitLeavesShotPending()
    {
        OneShot<int> shot;
        auto limited = std::make_shared<Outcome>();
        auto unlimited = std::make_shared<Outcome>();
        awaitValue(shot, limited, 20ms);
        awaitValue(shot, unlimited, std::nullopt);

        QTRY_VERIFY(limited->done);
        QVERIFY(limited->timedOut);
        QVERIFY(!limited->value);
        // One waiter's limit belongs to that waiter alone: after 20 ms it gives up, while the shot
        // can still be settled for the other.
        QVERIFY(shot.isPending());
        QVERIFY(!unlimited->done);

        // A late result still reaches the other waiter, and not the timed-out one.
        QVERIFY(shot.resolve(5));
        QTRY_VERIFY(unlimited->done);
        QCOMPARE(unlimited->value, 5);
        QVERIFY(!limited->value);
    }

    void resultBeforeLimitCancelsTimeout()
    {
        OneShot<int> shot;
        auto out = std::make_shared<Outcome>();
        awaitValue(shot, out, 30ms);
        shot.resolve(9);
        QTRY_VERIFY(out->done);
        // Sleeps for twice the 30 ms limit, so a timeout left running would come due before the
        // final checks.
        QTest::qWait(60);
        QCOMPARE(out->value, 9);
        QVERIFY(!out->timedOut);
    }

    void voidShot()
    {
        OneShot<void> shot;
        auto out = std::make_shared<Outcome>();
        awaitVoid(shot, out);
        QVERIFY(!out->done);
        QVERIFY(shot.resolve());
        QVERIFY(!shot.resolve());
        QTRY_VERIFY(out->done);
    }

    void copiesShareOneResultAndCompareEqual()
    {
        OneShot<int> shot;
        OneShot<int> copy = shot;
        QVERIFY(copy == shot);
        // Both shots are pending and hold no result here, so equality follows the shared state and
        // not the contents.
        QVERIFY(!(OneShot<int>() == shot));
        QVERIFY(copy.resolve(3));
        QVERIFY(!shot.isPending());
        QVERIFY(!shot.resolve(4));
    }
};

QTEST_GUILESS_MAIN(TestOneShot)
#include "tst_one_shot.moc"
