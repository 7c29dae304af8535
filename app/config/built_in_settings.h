#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Settings chosen by the deployment. Everything the client takes as given
// about its service lives here, under one name each.
namespace zuvo::settings {

// The host the client uses when none is stored or reachable. It is also the
// official web host that app links and the legal pages name.
inline constexpr QLatin1String builtInDefaultHost("chat.zuvonelu.cn");

// A host that earlier versions stored; it now stands for the default host.
// Compared in lower case.
inline constexpr QLatin1String retiredHost("zuvonelu.top");

// Lower-case hex SHA-256 of the DER bytes of the service's certificate.
// A certificate that fails normal verification is admitted only when its
// digest equals this one; empty admits nothing beyond normal verification.
inline constexpr QLatin1String builtInPinnedCertificateSha256("");

// Key of the host list last published by a server, in the preferences store.
inline constexpr QLatin1String instanceHostListCacheKey("instance_host_list_cache");

// Start-up probes and the host-list read: connect and receive limits.
inline constexpr int hostProbeConnectTimeoutMs = 3000;
inline constexpr int hostProbeReceiveTimeoutMs = 3000;

// The two lines of the legal notice under the sign-in page: the rights
// notice with the year and the product title, and the web site's public
// registration number.
inline constexpr QStringView legalRightsNotice = u"© 2025 ZUVONelu 版权所有";
inline constexpr QStringView legalRegistrationNumber = u"ICP备案号：待公布";

// Where users send feedback from the profile tab ("mailto:").
inline constexpr QLatin1String feedbackAddress("feedback@zuvonelu.cn");

// The application's font family, chosen per platform so that Chinese text
// takes the Simplified Chinese face: left to fontconfig, a family such as
// Noto Sans CJK resolves to its Japanese face.
#ifdef Q_OS_WIN
inline constexpr QLatin1String applicationFontFamily("Microsoft YaHei UI");
#else
inline constexpr QLatin1String applicationFontFamily("Noto Sans CJK SC");
#endif

// The Agora project id of the voice rooms in spaces: 32 lower-case hex
// digits, set by the deployment; token material of another project is
// refused. A development build may take it from ZUVO_AGORA_APP_ID.
inline constexpr QLatin1String builtInAgoraProjectId("");
QString agoraProjectId();

// The official space that discovery shows first, with its name and the
// file id of its banner, and the invite codes of featured spaces (space id
// → code) used instead of the id when joining on the default host.
inline constexpr QLatin1String officialSpaceId("01HQ8Z3K5V0000000000000100");
inline constexpr QStringView officialSpaceName = u"ZUVO 官方社区";
inline constexpr QLatin1String officialSpaceBannerId("official-banner");
inline const QMap<QString, QString> &featuredInviteCodes()
{
    static const QMap<QString, QString> codes {
        { QString(officialSpaceId), QStringLiteral("ZUVODEMO") },
    };
    return codes;
}

// The default host in effect. A development build may take it from the
// environment variable ZUVO_HOST; release builds ignore the environment.
QString defaultHost();
// The window's width when it opens: 1100, or in a development build
// ZUVO_WINDOW_WIDTH (at least the minimum 940), e.g. 960 for the compact
// layout.
int initialWindowWidth();

// The official web host is the default host.
inline QString officialWebHost()
{
    return defaultHost();
}

// The pinned certificate digest every connection uses. A development build
// may take it from ZUVO_PINNED_SHA256; release builds ignore the environment.
QByteArray pinnedCertificateSha256();

} // namespace zuvo::settings
