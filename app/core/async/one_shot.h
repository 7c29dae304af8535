#pragma once

// Templates with constraints that moc cannot parse; nothing here needs moc.
#ifndef Q_MOC_RUN

#    include <chrono>
#    include <concepts>
#    include <coroutine>
#    include <exception>
#    include <memory>
#    include <optional>
#    include <stdexcept>
#    include <type_traits>
#    include <utility>
#    include <variant>
#    include <vector>

class QTimer;

namespace zuvo {

// Thrown by OneShot::wait when its limit passes before the result is there.
class OneShotTimeout : public std::runtime_error
{
public:
    OneShotTimeout();
};

namespace detail {

// One suspended co_await on a OneShot. It is resumed at most once, always
// from the event loop, so resolve() and reject() never run the awaiting code
// inside their caller.
class OneShotWaiter : public std::enable_shared_from_this<OneShotWaiter>
{
public:
    explicit OneShotWaiter(std::coroutine_handle<> handle);
    ~OneShotWaiter();
    OneShotWaiter(const OneShotWaiter &) = delete;
    OneShotWaiter &operator=(const OneShotWaiter &) = delete;

    void armTimeout(std::chrono::milliseconds limit);
    void settle(); // the result is there
    void abandon(); // the awaiting coroutine frame is gone or done
    bool isWaiting() const { return m_outcome == Outcome::waiting; }
    bool timedOut() const { return m_outcome == Outcome::timedOut; }

private:
    enum class Outcome { waiting, settled, timedOut };

    void finish(Outcome outcome);

    std::coroutine_handle<> m_handle;
    std::unique_ptr<QTimer> m_timer;
    Outcome m_outcome = Outcome::waiting;
    bool m_abandoned = false;
};

} // namespace detail

// A result that arrives once: some code resolves or rejects it, coroutines
// co_await it. Copies share one result, and compare equal, so an owner can
// tell whether a wait it stored is still the one it started.
//
//   OneShot<int> shot;
//   shot.resolve(3);                       // later calls change nothing
//   int v = co_await shot;                 // no limit
//   int w = co_await shot.wait(15s);       // throws OneShotTimeout after 15 s
//
// A wait that times out leaves the shot itself pending. Awaiting coroutines
// resume from the event loop, never inside resolve()/reject().
template<typename T> class OneShot
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State
    {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::shared_ptr<detail::OneShotWaiter>> waiters;

        bool settled() const { return value.has_value() || error != nullptr; }
    };

public:
    class Awaiter
    {
    public:
        Awaiter(std::shared_ptr<State> state, std::optional<std::chrono::milliseconds> limit)
            : m_state(std::move(state)), m_limit(limit)
        { }
        Awaiter(const Awaiter &) = delete;
        Awaiter &operator=(const Awaiter &) = delete;
        Awaiter(Awaiter &&) noexcept = default;
        Awaiter &operator=(Awaiter &&) noexcept = default;
        ~Awaiter()
        {
            if (m_waiter)
                m_waiter->abandon();
        }

        bool await_ready() const noexcept { return m_state->settled(); }

        void await_suspend(std::coroutine_handle<> handle)
        {
            std::erase_if(m_state->waiters,
                          [](const auto &waiter) { return !waiter->isWaiting(); });
            m_waiter = std::make_shared<detail::OneShotWaiter>(handle);
            m_state->waiters.push_back(m_waiter);
            if (m_limit)
                m_waiter->armTimeout(*m_limit);
        }

        T await_resume()
        {
            if (m_waiter && m_waiter->timedOut())
                throw OneShotTimeout();
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            if constexpr (!std::is_void_v<T>)
                return *m_state->value;
        }

    private:
        std::shared_ptr<State> m_state;
        std::optional<std::chrono::milliseconds> m_limit;
        std::shared_ptr<detail::OneShotWaiter> m_waiter;
    };

    OneShot() : d(std::make_shared<State>()) { }

    bool isPending() const { return !d->settled(); }

    // Each returns false, changing nothing, when the shot is already settled.
    bool resolve(Stored value) requires(!std::is_void_v<T>)
    {
        return settle(std::move(value), nullptr);
    }
    bool resolve() requires std::is_void_v<T> { return settle(std::monostate {}, nullptr); }
    bool reject(std::exception_ptr error) { return settle(std::nullopt, std::move(error)); }
    template<typename E>
    requires std::derived_from<std::decay_t<E>, std::exception>
    bool reject(E &&error) { return reject(std::make_exception_ptr(std::forward<E>(error))); }

    Awaiter operator co_await() const { return Awaiter(d, std::nullopt); }
    Awaiter wait(std::chrono::milliseconds limit) const { return Awaiter(d, limit); }

    friend bool operator==(const OneShot &a, const OneShot &b) { return a.d == b.d; }

private:
    bool settle(std::optional<Stored> value, std::exception_ptr error)
    {
        if (d->settled())
            return false;
        if (error)
            d->error = std::move(error);
        else
            d->value = std::move(value);
        const auto waiters = std::exchange(d->waiters, {});
        for (const auto &waiter : waiters)
            waiter->settle();
        return true;
    }

    std::shared_ptr<State> d;
};

} // namespace zuvo

#endif // Q_MOC_RUN
