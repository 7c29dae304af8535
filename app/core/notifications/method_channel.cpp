/*
 * Supplies the channel for platforms without a native half: it keeps its name, fails each call and
 * discards the handler.
 */
#include "core/notifications/method_channel.h"

#include <stdexcept>

namespace zuvo {

namespace {

class UnconnectedChannel final : public MethodChannel
{
public:
    explicit UnconnectedChannel(QString name) : m_name(std::move(name)) { }

    QString name() const override { return m_name; }

    QCoro::Task<QVariant> invoke(QString method, QVariant) override
    {
        throw std::runtime_error(
            QStringLiteral("no native half answers %1 on %2").arg(method, m_name).toStdString());
        // Not reached, but it makes this a coroutine: the exception is kept in the task and thrown
        // where the caller awaits it.
        co_return QVariant();
    }

    void setHandler(Handler) override { }

private:
    QString m_name;
};

} // namespace

std::shared_ptr<MethodChannel> MethodChannel::unconnected(QString name)
{
    return std::make_shared<UnconnectedChannel>(std::move(name));
}

} // namespace zuvo
