#pragma once

#include <QLatin1String>
#include <QString>

// The deployment's ids at the social apps that take shared cards. Each
// deployment replaces them with its own registrations; only their forms are
// fixed (see SocialShareConfig).
namespace zuvo::settings {

inline constexpr QLatin1String bilibiliShareAppKey("5c1e0a9d3b7f2468");
inline constexpr QLatin1String xiaohongshuShareAppId(""); // not registered yet
inline constexpr QLatin1String douyinShareClientKey("aw7k2m9q4t1x8c3v");
inline constexpr QLatin1String wechatShareAppId("wx3f9a1c7e5b2d8046");
inline constexpr QLatin1String kuaishouShareAppId("ks690183442751609217");

// The address the phone bridges give the WeChat, Kuaishou and Xiaohongshu
// SDKs to return to the application: "/app/" on the official web host.
QString shareUniversalLink();

} // namespace zuvo::settings
