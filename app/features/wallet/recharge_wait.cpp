/*
 * Polls a recharge order until it is paid, closed or out of time, with the clock and the delay
 * passed in as functions.
 */
#include "features/wallet/recharge_wait.h"

#include "core/async/wait_at_least.h"

namespace zuvo {

RechargeWaitTiming RechargeWaitTiming::standard()
{
    RechargeWaitTiming timing;
    timing.now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
    timing.wait = [](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        return waitAtLeast(duration);
    };
    return timing;
}

QCoro::Task<std::optional<bool>> waitRechargePaid(RechargeWaitTiming timing, QString orderId,
                                                  WalletRepository repository)
{
    const std::chrono::milliseconds deadline = timing.now() + timing.timeout;
    // The time is checked before the wait, so the last request may go out at the deadline or just
    // after it. With the defaults, 300000 / 2000 allows at most about 150 requests.
    while (timing.now() < deadline) {
        co_await timing.wait(timing.interval);
        std::optional<RechargeOrder> order;
        try {
            order = co_await repository.fetchRechargeOrder(orderId);
        } catch (...) {
            // Returns to the deadline check and the full interval, so repeated failures neither
            // spin nor extend the wait.
            continue; // the next request may get through
        }
        if (order->isPaid())
            co_return true;
        if (order->isClosed())
            co_return false;
    }
    co_return std::nullopt;
}

} // namespace zuvo
