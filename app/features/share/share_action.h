#pragma once

#include "features/share/social_share_types.h"

#include <QString>
#include <optional>

namespace zuvo {

// The user's choice in the share sheet and its dialogs. The channel values
// stand for their SocialChannel.
enum class ShareAction {
    copyLink,
    copyText,
    image, // preview the card
    saveImage,
    system, // system share of the text
    systemImage, // system share of the card
    bilibili,
    xiaohongshu,
    douyin,
    wechat,
    kuaishou,
    workbuddy,
};

// Names as the views send them: "copyLink", "wechat", …
std::optional<ShareAction> shareActionFromName(const QString &name);
QString shareActionName(ShareAction action);
std::optional<SocialChannel> socialChannelOf(ShareAction action);

} // namespace zuvo
