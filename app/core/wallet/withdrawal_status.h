#pragma once

#include "core/wallet/withdrawal_order.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// What the withdrawal page needs to know ("/wallet/withdraw/status"): whether
// withdrawals are open to the user, the real-name and payee-account gates,
// the limits, the request awaiting a decision and the latest requests.
struct WithdrawalStatus
{
    bool enabled = false; // only JSON true
    bool requiresAlipayAccount = false; // only JSON true
    bool withdrawalIdentityReady = true; // only JSON false makes it false
    std::optional<QString> maskedAlipayAccount; // a text or null; another kind fails
    bool verified = false; // only JSON true
    qint64 availableCents = 0; // required whole numbers
    qint64 minCents = 0;
    qint64 maxCents = 0;
    std::optional<WithdrawalOrder> pending; // only when an object
    QList<WithdrawalOrder> recent; // the object elements; not a list fails

    static WithdrawalStatus fromJson(const boost::json::object &json);
};

} // namespace zuvo
