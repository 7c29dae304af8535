#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zuvo::testing {

namespace detail {

template<typename T> struct Settled
{
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T> QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    // The value is named before it is wrapped: GCC 12 mishandles co_await
    // inside a braced initialiser.
    std::optional<T> value;
    try {
        value.emplace(co_await task);
    } catch (...) {
        co_return Settled<T> { std::nullopt, std::current_exception() };
    }
    co_return Settled<T> { std::move(value), nullptr };
}

struct SettledVoid
{
    std::exception_ptr error;
};

inline QCoro::Task<SettledVoid> settleVoid(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return SettledVoid { std::current_exception() };
    }
    co_return SettledVoid {};
}

} // namespace detail

// Runs a task to its end in a nested event loop and gives its result, or
// rethrows its exception here. (QCoro::waitFor never returns when the task
// throws.) For tests only.
template<typename T> T awaitTask(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        if (std::exception_ptr error = QCoro::waitFor(detail::settleVoid(std::move(task))).error)
            std::rethrow_exception(error);
    } else {
        detail::Settled<T> settled = QCoro::waitFor(detail::settle(std::move(task)));
        if (settled.error)
            std::rethrow_exception(settled.error);
        return std::move(*settled.value);
    }
}

// The exception of type E that a task ends with, or none when it ends
// otherwise (success or another exception, which is rethrown).
template<typename E, typename T> std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

// The task with its result dropped, so that operations of any result type fit
// one table.
template<typename T> QCoro::Task<void> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace zuvo::testing
