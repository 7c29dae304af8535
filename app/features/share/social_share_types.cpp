/*
 * Translates the share values to and from text and screens pictures before they reach an app.
 * Labels are for the user, while channel and scene names are plain identifiers. The functions keep
 * no state that changes, so they can be called in any order.
 */
#include "features/share/social_share_types.h"

namespace zuvo {

QString socialChannelLabel(SocialChannel channel)
{
    switch (channel) {
    case SocialChannel::bilibili:
        return QStringLiteral("哔哩哔哩");
    case SocialChannel::xiaohongshu:
        return QStringLiteral("小红书");
    case SocialChannel::douyin:
        return QStringLiteral("抖音");
    case SocialChannel::wechat:
        return QStringLiteral("微信");
    case SocialChannel::kuaishou:
        return QStringLiteral("快手");
    case SocialChannel::workbuddy:
        return QStringLiteral("WorkBuddy");
    }
    return {};
}

QString socialChannelName(SocialChannel channel)
{
    switch (channel) {
    case SocialChannel::bilibili:
        return QStringLiteral("bilibili");
    case SocialChannel::xiaohongshu:
        return QStringLiteral("xiaohongshu");
    case SocialChannel::douyin:
        return QStringLiteral("douyin");
    case SocialChannel::wechat:
        return QStringLiteral("wechat");
    case SocialChannel::kuaishou:
        return QStringLiteral("kuaishou");
    case SocialChannel::workbuddy:
        return QStringLiteral("workbuddy");
    }
    return {};
}

// The consent dialogs use these names as choice values and compare the answer with them, so each
// scene needs a distinct name.
QString sceneName(WechatShareScene scene)
{
    return scene == WechatShareScene::timeline ? QStringLiteral("timeline")
                                               : QStringLiteral("session");
}

QString sceneName(DouyinShareScene scene)
{
    return scene == DouyinShareScene::story ? QStringLiteral("story") : QStringLiteral("contacts");
}

// Cancelled is kept apart from failed because the share flow stays silent on the first and shows a
// retry notice on the second.
SocialShareOutcome outcomeFromBridgeAnswer(const QString &answer)
{
    if (answer == u"handedOff")
        return SocialShareOutcome::handedOff;
    if (answer == u"cancelled")
        return SocialShareOutcome::cancelled;
    return SocialShareOutcome::failed;
}

// Looks at the size and the first eight bytes only; the picture is not decoded. An empty array
// gives length, and nine bytes of plain text give signature.
std::optional<PngProblem> checkSharePng(const QByteArray &png)
{
    constexpr qsizetype maxBytes = 8 * 1024 * 1024;
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // Both ends are inclusive: 8 bytes and 8388608 bytes pass, 7 and 8388609 do not.
    if (png.size() < signature.size() || png.size() > maxBytes)
        return PngProblem::length;
    if (!png.startsWith(signature))
        return PngProblem::signature;
    return std::nullopt;
}

} // namespace zuvo
