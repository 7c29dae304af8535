#pragma once

#include "core/async/one_shot.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace zuvo {

// Runs `work` on the thread pool and resumes the awaiting coroutine on the
// application's thread with its result (or its exception). The work must
// only read data that no other thread changes, and touch no QObject.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work &>>
onWorker(Work work, QThreadPool *pool = QThreadPool::globalInstance())
{
    using Result = std::invoke_result_t<Work &>;
    // Handed over by pointer: a result may be tens of megabytes.
    OneShot<std::shared_ptr<Result>> done;
    auto job = std::make_shared<Work>(std::move(work));
    pool->start([job = std::move(job), done]() mutable {
        std::shared_ptr<Result> result;
        std::exception_ptr error;
        try {
            result = std::make_shared<Result>((*job)());
        } catch (...) {
            error = std::current_exception();
        }
        // The inputs are freed here, not on the application's thread, and
        // the wait is settled there alone.
        job.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), result, error]() mutable {
                if (error)
                    done.reject(error);
                else
                    done.resolve(std::move(result));
            },
            Qt::QueuedConnection);
    });
    std::shared_ptr<Result> result = co_await done;
    co_return std::move(*result);
}

// Drops a value on the thread pool: freeing a large immutable structure
// (a replaced snapshot) must not hold up the application's thread.
template<typename T> void releaseOnWorker(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace zuvo
