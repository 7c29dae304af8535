#pragma once

#include "features/share/share_bridge_clients.h"
#include "features/share/social_share_adapter.h"

namespace zuvo {

// Failures other than a missing native handler or a platform error are
// passed on; the service turns them into its own answers.
class DouyinShareAdapter : public SocialShareAdapter
{
public:
    explicit DouyinShareAdapter(QString clientKey,
                                std::shared_ptr<MethodChannelHost> host
                                = MethodChannelHost::platform());

    SocialChannel channel() const override { return SocialChannel::douyin; }
    QCoro::Task<ShareAvailability> availability() const override;
    QCoro::Task<SocialShareOutcome> share(SocialShareContent content) const override;

private:
    QString m_clientKey;
    TindrelDouyinShare m_bridge;
};

} // namespace zuvo
