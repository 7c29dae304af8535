#pragma once

#include "core/wallet/wallet_repository.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace zuvo {

// How a recharge wait measures and spends time; tests replace both.
struct RechargeWaitTiming
{
    std::chrono::milliseconds interval { 2000 };
    std::chrono::milliseconds timeout { 300000 };
    // A monotonic clock.
    std::function<std::chrono::milliseconds()> now;
    // Completes after the given time.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait;

    // The defaults above on the steady clock and real timers.
    static RechargeWaitTiming standard();
};

// Asks for the order every interval until it is decided or the timeout has
// passed: true when paid, false when closed ("failed", "expired"), none when
// no decision came in time. Failed status requests are ignored. The first
// request goes out one interval after the start.
QCoro::Task<std::optional<bool>> waitRechargePaid(RechargeWaitTiming timing, QString orderId,
                                                  WalletRepository repository);

} // namespace zuvo
