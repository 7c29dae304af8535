#pragma once

#include "features/share/social_share_types.h"

#include <QCoro/QCoroTask>

namespace zuvo {

// Hands shares to one social app through its native bridge. Adapters are
// immutable; the bridges are called only where a native half exists (the
// phone builds), so on the desktop they answer at once.
class SocialShareAdapter
{
public:
    virtual ~SocialShareAdapter() = default;

    virtual SocialChannel channel() const = 0;
    virtual QCoro::Task<ShareAvailability> availability() const = 0;
    // Throws ShareStateError when not ready, ShareArgumentError for an
    // unusable picture.
    virtual QCoro::Task<SocialShareOutcome> share(SocialShareContent content) const = 0;
};

} // namespace zuvo
