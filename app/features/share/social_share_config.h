#pragma once

#include "features/share/social_share_types.h"

#include <QString>

namespace zuvo {

// One id per target at its social app. Forms: bilibili 16 lowercase hex
// digits; douyin 16 lowercase letters and digits; wechat "wx" and 16 hex
// digits; kuaishou "ks" and 18 digits; xiaohongshu and workbuddy none.
struct SocialShareConfig
{
    QString bilibiliAppKey;
    QString xiaohongshuAppId;
    QString douyinClientKey;
    QString wechatAppId;
    QString kuaishouAppId;

    // The deployment's ids.
    static SocialShareConfig builtIn();

    QString idOf(SocialChannel channel) const;
    // Whether the target has an id that is not blank.
    bool configured(SocialChannel channel) const { return !idOf(channel).trimmed().isEmpty(); }
};

} // namespace zuvo
