#pragma once

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QString>
#include <exception>
#include <utility>

namespace zuvo {

namespace detail {
template<typename T> QCoro::Task<void> awaitAndSwallow(QCoro::Task<T> task, QString logPrefix)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        if (!logPrefix.isEmpty())
            qDebug().noquote() << logPrefix + QString::fromUtf8(error.what());
    } catch (...) {
        if (!logPrefix.isEmpty())
            qDebug().noquote() << logPrefix + QStringLiteral("unknown error");
    }
}
} // namespace detail

// Lets a started task run on without anyone waiting for it; a failure is
// written to the debug log after the prefix (nothing without one), never
// left unhandled.
template<typename T> void fireAndForget(QCoro::Task<T> task, QString logPrefix = {})
{
    detail::awaitAndSwallow(std::move(task), std::move(logPrefix));
}

} // namespace zuvo
