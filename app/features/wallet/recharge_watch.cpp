/*
 * Runs the payment wait in the background and turns its three outcomes into one signal or a
 * message.
 */
#include "features/wallet/recharge_watch.h"

#include "state/fire_and_forget.h"

#include <QPointer>

namespace zuvo {

RechargeWatch::RechargeWatch(QObject *parent) : QObject(parent) { }

void RechargeWatch::start(RechargeWaitTiming timing, QString orderId, WalletRepository repository)
{
    fireAndForget(watch(std::move(timing), std::move(orderId), std::move(repository)),
                  QStringLiteral("[wallet] "));
}

QCoro::Task<void> RechargeWatch::watch(RechargeWaitTiming timing, QString orderId,
                                       WalletRepository repository)
{
    // The wait outlives this object, so self must be checked before a member is used or a signal
    // sent.
    QPointer<RechargeWatch> self(this);
    const std::optional<bool> outcome
        = co_await waitRechargePaid(std::move(timing), std::move(orderId), std::move(repository));
    if (!self)
        co_return;
    if (outcome == true) {
        emit paid();
        co_return;
    }
    // None equals neither true nor false, so a timeout gets the second text, which leaves the
    // payment open.
    m_message = outcome == false ? QStringLiteral("订单已关闭，请重新下单")
                                 : QStringLiteral("支付结果确认中，请稍后在账单查看");
    emit messageChanged();
}

} // namespace zuvo
