#pragma once

#include "features/share/share_bridge_clients.h"
#include "features/share/social_share_adapter.h"

namespace zuvo {

// The Xiaohongshu bridge has no availability call: the target counts as
// configured once the deployment has an app id and a native half exists.
// No deployment has an id yet, so it answers notConfigured.
class XiaohongshuShareAdapter : public SocialShareAdapter
{
public:
    explicit XiaohongshuShareAdapter(QString appId, QString universalLink,
                                     std::shared_ptr<MethodChannelHost> host
                                     = MethodChannelHost::platform());

    SocialChannel channel() const override { return SocialChannel::xiaohongshu; }
    QCoro::Task<ShareAvailability> availability() const override;
    QCoro::Task<SocialShareOutcome> share(SocialShareContent content) const override;

private:
    QString m_appId;
    QString m_universalLink;
    ZuvoXiaohongshuShare m_bridge;
};

} // namespace zuvo
