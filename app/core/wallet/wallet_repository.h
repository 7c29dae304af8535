#pragma once

#include "config/instance_config.h"
#include "core/api/http_client.h"
#include "core/api/stoat_client.h"
#include "core/wallet/recharge_order.h"
#include "core/wallet/wallet_balance.h"
#include "core/wallet/wallet_transaction.h"
#include "core/wallet/withdrawal_status.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

namespace zuvo {

// The wallet's client of the extension API: every request goes to the
// instance's extension base + path on the client's main connection (the
// pinned-certificate rule, its time-outs, and the session's end on a 401)
// with "X-Session-Token" holding the client's token, or "" when there is
// none. It keeps no state: a copy is as good as the original, and an
// operation may outlive it. Failures throw HttpError unchanged; answers of
// a shape the readers refuse throw JsonTypeError.
class WalletRepository
{
public:
    WalletRepository(StoatClient *client, InstanceConfig config);

    // GET "/wallet/me".
    QCoro::Task<WalletBalance> fetchBalance() const;
    // GET "/wallet/transactions" with "type" ("all" for none, "income" for
    // true, "expense" for false) and "limit" 20: the bills in the server's
    // order; every element of "items" must be an object.
    QCoro::Task<QList<WalletTransaction>> fetchTransactions(std::optional<bool> income) const;
    // POST "/wallet/recharge/order" {"amount_cents", "channel"}.
    QCoro::Task<RechargeOrder> createRechargeOrder(qint64 amountCents,
                                                   RechargeChannel channel) const;
    // GET "/wallet/recharge/order/" + the id as one path segment.
    QCoro::Task<RechargeOrder> fetchRechargeOrder(QString orderId) const;
    // GET "/wallet/withdraw/status".
    QCoro::Task<WithdrawalStatus> fetchWithdrawalStatus() const;
    // POST "/wallet/withdraw" {"request_id", "amount_cents"}.
    QCoro::Task<void> requestWithdrawal(qint64 amountCents, QString requestId) const;
    // PUT "/wallet/withdraw/alipay-account" {"account"}.
    QCoro::Task<void> bindWithdrawalAlipayAccount(QString account) const;
    // POST "/wallet/withdraw/" + the id as one path segment + "/cancel".
    QCoro::Task<void> cancelWithdrawal(QString requestId) const;

private:
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, HttpBody body = {},
                                   HttpQuery query = {}) const;

    QPointer<StoatClient> m_client;
    InstanceConfig m_config;
};

} // namespace zuvo
