#pragma once

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <utility>

namespace zuvo::testing {

// Starts a coroutine that a test does not await (a sheet that stays open
// while the test drives it) and says where its result lands.
//
// The result lives on the heap, shared with the coroutine: when a check fails
// the test returns at once while the coroutine still waits, and its late
// write must land in memory it owns, never in the stack of a later test.
template<typename T> std::shared_ptr<std::optional<T>> startTask(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<void> {
        *into = co_await std::move(running);
    }(std::move(task), result);
    return result;
}

// The same for a coroutine without a result: the flag turns true when it ends.
inline std::shared_ptr<bool> startTask(QCoro::Task<void> task)
{
    auto ended = std::make_shared<bool>(false);
    [](QCoro::Task<void> running, std::shared_ptr<bool> into) -> QCoro::Task<void> {
        co_await std::move(running);
        *into = true;
    }(std::move(task), ended);
    return ended;
}

} // namespace zuvo::testing
