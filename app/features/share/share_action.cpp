/*
 * Translates share actions to and from the names used by the views, and picks out the actions that
 * stand for a social channel. Both name lookups scan the same table, so the two directions can't
 * drift apart.
 */
#include "features/share/share_action.h"

#include <array>
#include <utility>

namespace zuvo {

namespace {

struct ActionName
{
    ShareAction action;
    const char16_t *name;
};

// A new action needs a row here and a larger size: a thirteenth row doesn't compile with size 12,
// and an action without a row gets an empty name.
constexpr std::array<ActionName, 12> actionNames = { {
    { ShareAction::copyLink, u"copyLink" },
    { ShareAction::copyText, u"copyText" },
    { ShareAction::image, u"image" },
    { ShareAction::saveImage, u"saveImage" },
    { ShareAction::system, u"system" },
    { ShareAction::systemImage, u"systemImage" },
    { ShareAction::bilibili, u"bilibili" },
    { ShareAction::xiaohongshu, u"xiaohongshu" },
    { ShareAction::douyin, u"douyin" },
    { ShareAction::wechat, u"wechat" },
    { ShareAction::kuaishou, u"kuaishou" },
    { ShareAction::workbuddy, u"workbuddy" },
} };

} // namespace

std::optional<ShareAction> shareActionFromName(const QString &name)
{
    for (const ActionName &entry : actionNames) {
        // The match is exact and case-sensitive: "wechat" is found, "WeChat" gives nullopt.
        if (name == QStringView(entry.name))
            return entry.action;
    }
    return std::nullopt;
}

QString shareActionName(ShareAction action)
{
    for (const ActionName &entry : actionNames) {
        if (entry.action == action)
            return QString::fromUtf16(entry.name);
    }
    return {};
}

std::optional<SocialChannel> socialChannelOf(ShareAction action)
{
    switch (action) {
    case ShareAction::bilibili:
        return SocialChannel::bilibili;
    case ShareAction::xiaohongshu:
        return SocialChannel::xiaohongshu;
    case ShareAction::douyin:
        return SocialChannel::douyin;
    case ShareAction::wechat:
        return SocialChannel::wechat;
    case ShareAction::kuaishou:
        return SocialChannel::kuaishou;
    case ShareAction::workbuddy:
        return SocialChannel::workbuddy;
    // The copy, image and system actions have no channel. A new channel action without its own
    // case would land here too and be taken for one of them.
    default:
        return std::nullopt;
    }
}

} // namespace zuvo
