#include "core/async/wait_at_least.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QTimer>

namespace zuvo {

QCoro::Task<void> waitAtLeast(std::chrono::milliseconds duration)
{
    const QDeadlineTimer deadline(duration, Qt::PreciseTimer);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    // A precise timer keeps to the millisecond; the deadline check covers
    // the rest of a millisecond that it may round away.
    while (!deadline.hasExpired()) {
        timer.start(std::chrono::milliseconds(qMax<qint64>(deadline.remainingTime(), 1)));
        co_await timer;
    }
}

} // namespace zuvo
