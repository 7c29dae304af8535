/*
 * The adapter for SocialChannel::kuaishou keeps the app id and universal link it was built with
 * and sends both along with its bridge calls.
 */
#pragma once

#include "features/share/share_bridge_clients.h"
#include "features/share/social_share_adapter.h"

namespace zuvo {

class KwaiShareAdapter : public SocialShareAdapter
{
public:
    // Another host can be passed in place of the platform's default one.
    KwaiShareAdapter(QString appId, QString universalLink,
                     std::shared_ptr<MethodChannelHost> host = MethodChannelHost::platform());

    SocialChannel channel() const override { return SocialChannel::kuaishou; }
    QCoro::Task<ShareAvailability> availability() const override;
    QCoro::Task<SocialShareOutcome> share(SocialShareContent content) const override;

private:
    QString m_appId;
    QString m_universalLink;
    TindrelKwaiShare m_bridge;
};

} // namespace zuvo
