/*
 * Forwards named method calls to a native host, optionally under a time limit. A null host is the
 * closed state, and platform() returns just that, so calls on such a channel fail before reaching
 * native code.
 */
#include "core/channels/method_channel.h"

#include "core/async/with_timeout.h"

namespace zuvo {

PlatformMethodError::PlatformMethodError(const QString &code, const QString &message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
{ }

std::shared_ptr<MethodChannelHost> MethodChannelHost::platform()
{
    return nullptr;
}

MethodChannel::MethodChannel(QString name, std::shared_ptr<MethodChannelHost> host)
    : m_name(std::move(name)), m_host(std::move(host))
{ }

QCoro::Task<QVariant>
MethodChannel::invokeMethod(QString method, MethodArguments arguments,
                            std::optional<std::chrono::milliseconds> limit) const
{
    // In a coroutine this throw is kept in the task and reaches the caller on co_await, not at the
    // call itself.
    if (!m_host)
        throw MissingMethodHandlerError("no native handler for " + m_name.toStdString());
    // Held here: the channel may be gone before the answer comes.
    const std::shared_ptr<MethodChannelHost> host = m_host;
    QCoro::Task<QVariant> call = host->invoke(m_name, std::move(method), std::move(arguments));
    // Reaching the limit ends only the wait; the native call is not cancelled.
    if (limit)
        co_return co_await withTimeout(std::move(call), *limit);
    co_return co_await std::move(call);
}

} // namespace zuvo
