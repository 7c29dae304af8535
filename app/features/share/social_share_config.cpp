/*
 * Gathers the app ids from the deployment's settings into one value and looks them up by channel.
 */
#include "features/share/social_share_config.h"

#include "config/share_settings.h"

namespace zuvo {

SocialShareConfig SocialShareConfig::builtIn()
{
    return SocialShareConfig {
        .bilibiliAppKey = settings::bilibiliShareAppKey,
        .xiaohongshuAppId = settings::xiaohongshuShareAppId,
        .douyinClientKey = settings::douyinShareClientKey,
        .wechatAppId = settings::wechatShareAppId,
        .kuaishouAppId = settings::kuaishouShareAppId,
    };
}

// An empty string means that there is no id, and configured then answers false. That is the fixed
// result for workbuddy and for a value outside the enum.
QString SocialShareConfig::idOf(SocialChannel channel) const
{
    switch (channel) {
    case SocialChannel::bilibili:
        return bilibiliAppKey;
    case SocialChannel::xiaohongshu:
        return xiaohongshuAppId;
    case SocialChannel::douyin:
        return douyinClientKey;
    case SocialChannel::wechat:
        return wechatAppId;
    case SocialChannel::kuaishou:
        return kuaishouAppId;
    case SocialChannel::workbuddy:
        return {};
    }
    return {};
}

} // namespace zuvo
