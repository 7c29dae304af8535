#include "core/async/one_shot.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace zuvo {

OneShotTimeout::OneShotTimeout() : std::runtime_error("timed out") { }

namespace detail {

OneShotWaiter::OneShotWaiter(std::coroutine_handle<> handle) : m_handle(handle) { }

OneShotWaiter::~OneShotWaiter() = default;

void OneShotWaiter::armTimeout(std::chrono::milliseconds limit)
{
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->finish(Outcome::timedOut);
    });
    m_timer->start(limit);
}

void OneShotWaiter::settle()
{
    finish(Outcome::settled);
}

void OneShotWaiter::abandon()
{
    m_abandoned = true;
    if (m_timer)
        m_timer->stop();
}

void OneShotWaiter::finish(Outcome outcome)
{
    if (m_outcome != Outcome::waiting || m_abandoned)
        return;
    m_outcome = outcome;
    if (m_timer)
        m_timer->stop();
    // Resuming from the event loop keeps the settling code (often a socket
    // or timer handler) out of the awaiting coroutine's way, and keeps the
    // timer alive until its own signal has returned.
    Q_ASSERT(QCoreApplication::instance());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this()] {
            if (!self->m_abandoned)
                self->m_handle.resume();
        },
        Qt::QueuedConnection);
}

} // namespace detail
} // namespace zuvo
