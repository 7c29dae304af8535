#include "state/local/restore_gate.h"

namespace zuvo {

bool RestoreGate::Awaiter::await_ready() const noexcept
{
    return m_state->restoresRunning == 0;
}

void RestoreGate::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_state->waiters.push_back(handle);
}

RestoreGate::RestoreGate() : d(std::make_shared<RestoreGateState>()) { }

void RestoreGate::close()
{
    ++d->restoresRunning;
}

void RestoreGate::open()
{
    if (d->restoresRunning == 0)
        return;
    --d->restoresRunning;
    // A resumed waiter may start another restore, or destroy the owner with
    // this gate: keep the state alive and stop as soon as the gate closes.
    const std::shared_ptr<RestoreGateState> state = d;
    while (state->restoresRunning == 0 && !state->waiters.empty()) {
        const std::coroutine_handle<> next = state->waiters.front();
        state->waiters.pop_front();
        next.resume();
    }
}

bool RestoreGate::isOpen() const
{
    return d->restoresRunning == 0;
}

} // namespace zuvo
