#pragma once

#ifndef Q_MOC_RUN

#    include "core/async/one_shot.h"

#    include <QCoro/QCoroTask>
#    include <chrono>
#    include <exception>
#    include <utility>

namespace zuvo {

namespace detail {
template<typename T> QCoro::Task<void> settleShot(QCoro::Task<T> task, OneShot<T> shot)
{
    try {
        shot.resolve(co_await std::move(task));
    } catch (...) {
        shot.reject(std::current_exception());
    }
}
} // namespace detail

// The task's result, or OneShotTimeout once `limit` has passed. The task
// itself runs on to its end; its late result is dropped.
template<typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    OneShot<T> shot;
    detail::settleShot(std::move(task), shot);
    co_return co_await shot.wait(limit);
}

} // namespace zuvo

#endif // Q_MOC_RUN
