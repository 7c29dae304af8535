#pragma once

#include "features/dms/page_clock.h"

#include <QList>
#include <QPointer>

namespace zuvo::testing {

// A page clock that moves only when the test advances it: timers fire in
// due order, each on the event loop's turn of the test.
class ManualPageClock final : public PageClock
{
public:
    qint64 nowMs() const override { return m_now; }

    void every(QObject *owner, int intervalMs, std::function<void()> tick) override
    {
        m_timers.append({ owner, m_now + intervalMs, intervalMs, std::move(tick) });
    }
    void after(QObject *owner, int delayMs, std::function<void()> done) override
    {
        m_timers.append({ owner, m_now + delayMs, 0, std::move(done) });
    }

    // Runs every timer due up to now + ms, in order.
    void advance(qint64 ms)
    {
        const qint64 until = m_now + ms;
        while (true) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < m_timers.size(); ++i) {
                if (m_timers.at(i).due <= until
                    && (next < 0 || m_timers.at(i).due < m_timers.at(next).due))
                    next = i;
            }
            if (next < 0)
                break;
            Timer &timer = m_timers[next];
            m_now = timer.due;
            const std::function<void()> call = timer.call;
            const bool alive = !timer.owner.isNull();
            if (timer.interval > 0 && alive)
                timer.due += timer.interval;
            else
                m_timers.removeAt(next);
            if (alive)
                call();
        }
        m_now = until;
    }
    // How many periodic timers run.
    qsizetype periodic() const
    {
        return std::count_if(m_timers.begin(), m_timers.end(),
                             [](const Timer &timer) { return timer.interval > 0; });
    }

private:
    struct Timer
    {
        QPointer<QObject> owner;
        qint64 due = 0;
        int interval = 0;
        std::function<void()> call;
    };
    qint64 m_now = 1'750'000'000'000;
    QList<Timer> m_timers;
};

} // namespace zuvo::testing
