#pragma once

#include "features/share/social_share_adapter.h"
#include "features/share/social_share_config.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <map>
#include <memory>

namespace zuvo {

// Tells the share flow which social app can take a share now and hands it
// the card. Holds no mutable state: concurrent questions are independent.
// Callers keep the service alive (a shared pointer) until their calls end.
class SocialShareService
{
public:
    using Adapters = std::map<SocialChannel, std::shared_ptr<const SocialShareAdapter>>;

    // Throws std::invalid_argument "分享适配器与渠道不匹配" when an adapter is
    // stored under another channel's key.
    SocialShareService(SocialShareConfig config, Adapters adapters,
                       std::chrono::milliseconds availabilityLimit = std::chrono::seconds(3));

    // The adapters for wechat, douyin, kuaishou and xiaohongshu, built from
    // the deployment's ids.
    static std::shared_ptr<SocialShareService> builtIn();

    // Never fails: no id gives notConfigured; no adapter, an adapter that
    // fails or does not answer within the limit gives integrationPending.
    QCoro::Task<ShareAvailability> availability(SocialChannel channel) const;
    // Throws ShareStateError (label + "尚未接通") when the target is not
    // ready and ShareArgumentError "分享素材无效" for a link that is not
    // https with a host or an empty picture. Any failure of the adapter
    // gives failed.
    QCoro::Task<SocialShareOutcome> share(SocialChannel channel, SocialShareContent content) const;

private:
    SocialShareConfig m_config;
    Adapters m_adapters;
    std::chrono::milliseconds m_availabilityLimit;
};

} // namespace zuvo
