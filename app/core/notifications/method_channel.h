#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace zuvo {

// A named channel to the native half of a platform service: calls go out
// with invoke(), calls of the native side come in through the handler.
class MethodChannel
{
public:
    using Handler = std::function<void(const QString &method, const QVariant &arguments)>;

    virtual ~MethodChannel() = default;

    virtual QString name() const = 0;
    // The native side's answer; throws when the call fails.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {}) = 0;
    virtual void setHandler(Handler handler) = 0;

    // The channel of a platform without a native half: every call fails and
    // nothing ever calls in.
    static std::shared_ptr<MethodChannel> unconnected(QString name);
};

} // namespace zuvo
