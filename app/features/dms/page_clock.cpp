/*
 * Implements the clock with Qt's system time and precise timers bound to an owner, so callbacks
 * stop when the owner is destroyed.
 */
#include "features/dms/page_clock.h"

#include <QDateTime>
#include <QTimer>

namespace zuvo {

qint64 PageClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void PageClock::every(QObject *owner, int intervalMs, std::function<void()> tick)
{
    // The owner is parent and connection context, so it deletes the timer.
    auto *timer = new QTimer(owner);
    timer->setInterval(intervalMs);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    timer->start();
}

void PageClock::after(QObject *owner, int delayMs, std::function<void()> done)
{
    QTimer::singleShot(delayMs, Qt::PreciseTimer, owner, std::move(done));
}

} // namespace zuvo
