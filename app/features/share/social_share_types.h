#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

// The values that the share flow, the share service and its adapters pass
// between them.
namespace zuvo {

// The social apps a share can go to, in this order.
enum class SocialChannel { bilibili, xiaohongshu, douyin, wechat, kuaishou, workbuddy };

inline constexpr std::array<SocialChannel, 6> allSocialChannels = {
    SocialChannel::bilibili, SocialChannel::xiaohongshu, SocialChannel::douyin,
    SocialChannel::wechat,   SocialChannel::kuaishou,    SocialChannel::workbuddy,
};

QString socialChannelLabel(SocialChannel channel); // "微信", …
QString socialChannelName(SocialChannel channel); // "wechat", …

// What a target can do now.
enum class ShareAvailability {
    ready, // a share can be handed over
    notInstalled,
    notConfigured, // no usable id, or the bridge says so
    sdkMissing, // named by the sheet and the fallback dialog; no adapter reports it
    associationPending, // likewise
    integrationPending, // no bridge on this build, or no usable answer
};

// A hand-over's result.
enum class SocialShareOutcome { handedOff, cancelled, failed };

enum class WechatShareScene { session, timeline };
enum class DouyinShareScene { contacts, story };

// The scene names the bridges take: "session", "story", …
QString sceneName(WechatShareScene scene);
QString sceneName(DouyinShareScene scene);

// What an adapter hands to its social app.
struct SocialShareContent
{
    QString title;
    QString text;
    QString link; // an absolute URI
    QByteArray png;
    DouyinShareScene douyinScene = DouyinShareScene::contacts;
    WechatShareScene wechatScene = WechatShareScene::session;
};

// "handedOff" and "cancelled" as such; any other answer is a failure.
SocialShareOutcome outcomeFromBridgeAnswer(const QString &answer);

// Why a PNG is refused: its length (8 bytes to 8 MiB) or its signature.
enum class PngProblem { length, signature };
std::optional<PngProblem> checkSharePng(const QByteArray &png);

} // namespace zuvo

namespace zuvo {

// The target cannot take a share now ("微信尚未接通", …).
class ShareStateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The content to share is unusable ("分享素材无效", …).
class ShareArgumentError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace zuvo
