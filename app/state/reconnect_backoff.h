#pragma once

#include <algorithm>
#include <array>

namespace zuvo {

// Seconds to wait before the next reconnection of the event link, by the
// number of retries scheduled since the last Ready; the last entry repeats.
inline constexpr std::array<int, 6> reconnectDelayTable { 1, 2, 4, 8, 16, 30 };

inline constexpr int reconnectDelaySeconds(int retryAttempt)
{
    return reconnectDelayTable[std::size_t(
        std::clamp(retryAttempt, 0, int(reconnectDelayTable.size()) - 1))];
}

} // namespace zuvo
