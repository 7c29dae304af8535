/*
 * Measures that delays last at least their full length, first for the plain wait and then for the
 * pause between two sign-in runs. Each test drives a coroutine to its end with awaitTask and
 * compares nanosecond clock readings. Only the lower bound is checked, so a slow machine cannot
 * fail it.
 */
#include "await_task.h"
#include "core/api/login_resilience.h"
#include "core/async/wait_at_least.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;

namespace {

// A sign-in attempt whose first run times out while connecting; it records
// when each run started.
QCoro::Task<int> attempt(std::shared_ptr<QList<qint64>> starts, const QElapsedTimer *clock)
{
    starts->append(clock->nsecsElapsed());
    // The run has already been appended, so a size of 1 means the first one. Because the function
    // is a coroutine, the exception is kept in its task and surfaces when that is awaited.
    if (starts->size() == 1)
        throw HttpError(HttpErrorKind::connectionTimeout, "POST", QStringLiteral("/auth/x"),
                        QUrl(QStringLiteral("https://h/api/auth/x")), std::nullopt);
    co_return 1;
}

} // namespace

// Waits the product promises end after their whole duration: coarse timers
// would end up to 5 % early.
class TestWaitAtLeast : public QObject
{
    Q_OBJECT

private slots:
    void neverEndsEarly()
    {
        // Repeated because an early timer need not be early every time. An end 5 % early would
        // read about 475'000'000 and fail.
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            awaitTask(waitAtLeast(500ms));
            QVERIFY2(clock.nsecsElapsed() >= 500'000'000,
                     qPrintable(QString::number(clock.nsecsElapsed())));
        }
    }

    void signInRetryWaitsTheWholeDelay()
    {
        for (int round = 0; round < 4; ++round) {
            auto starts = std::make_shared<QList<qint64>>();
            QElapsedTimer clock;
            clock.start();
            const int result = awaitTask(
                requestLogin<int>([starts, &clock] { return attempt(starts, &clock); }, 500ms));
            QCOMPARE(result, 1);
            QCOMPARE(starts->size(), 2);
            // Measured from start to start; the first run fails at once, so nearly all of the gap
            // is the delay.
            QVERIFY2(starts->at(1) - starts->at(0) >= 500'000'000,
                     qPrintable(QString::number(starts->at(1) - starts->at(0))));
        }
    }
};

QTEST_GUILESS_MAIN(TestWaitAtLeast)
#include "tst_wait_at_least.moc"
