#pragma once

#include <coroutine>
#include <deque>
#include <memory>

namespace zuvo {

struct RestoreGateState;

// Holds back changes that must build on a controller's restored state.
//
// While a restore runs the gate is closed; `co_await gate.wait()` then
// suspends until the restore ends. The waiters resume in the order they
// arrived, directly from open() and before anything else runs, so changes
// made during the restore apply on top of the restored value in call order
// and none of them is overwritten by it.
//
// A waiter still suspended when its gate is destroyed is never resumed: the
// owner is gone, so there is nothing left for it to change.
class RestoreGate
{
public:
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<RestoreGateState> state) : m_state(std::move(state)) { }
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept { }

    private:
        std::shared_ptr<RestoreGateState> m_state;
    };

    RestoreGate();

    // A restore starts; calls nest.
    void close();
    // A restore ended; the last one to end lets the waiters go.
    void open();
    bool isOpen() const;

    Awaiter wait() const { return Awaiter(d); }

private:
    std::shared_ptr<RestoreGateState> d;
};

struct RestoreGateState
{
    int restoresRunning = 0;
    std::deque<std::coroutine_handle<>> waiters;
};

} // namespace zuvo
