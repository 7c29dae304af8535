#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuvo {

// Named arguments of a method call, sent in this order.
using MethodArguments = QList<QPair<QString, QVariant>>;

// No native handler answers the channel.
class MissingMethodHandlerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The native side answered the call with an error.
class PlatformMethodError : public std::runtime_error
{
public:
    PlatformMethodError(const QString &code, const QString &message);
};

// The native half of the application's method channels: the platform code
// that answers calls by channel and method name. Only the phone builds have
// one; the desktop build has none, so its channels stay closed.
class MethodChannelHost
{
public:
    virtual ~MethodChannelHost() = default;

    // The answer of the native handler; throws MissingMethodHandlerError or
    // PlatformMethodError.
    virtual QCoro::Task<QVariant> invoke(QString channel, QString method, MethodArguments arguments)
        = 0;

    // The host of this build: none on the desktop.
    static std::shared_ptr<MethodChannelHost> platform();
};

// One named channel to the native half.
class MethodChannel
{
public:
    MethodChannel(QString name, std::shared_ptr<MethodChannelHost> host);

    // Whether a native half is there to call.
    bool isOpen() const { return m_host != nullptr; }

    // The answer of `method`; throws MissingMethodHandlerError when the
    // channel is closed, OneShotTimeout once `limit` has passed.
    QCoro::Task<QVariant> invokeMethod(QString method, MethodArguments arguments,
                                       std::optional<std::chrono::milliseconds> limit
                                       = std::nullopt) const;

private:
    QString m_name;
    std::shared_ptr<MethodChannelHost> m_host;
};

} // namespace zuvo
