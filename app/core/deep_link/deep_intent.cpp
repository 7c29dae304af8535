/*
 * Turns link text into a typed intent, or nothing if any step rejects it. The link is parsed
 * strictly, reduced to a route by scheme and host, and the route is looked up in a fixed table.
 * Only then are the query parameters copied and sign-in requests checked further. Channel ids are
 * checked later, when channelId() is called.
 */
#include "core/deep_link/deep_intent.h"

#include "core/models/whole_text.h"

#include <QUrlQuery>

namespace zuvo {

namespace {

// A connected sign-in request id: 43 characters of the URL-safe alphabet.
bool isRequestId(const QString &text)
{
    static const WholeText pattern(QStringLiteral("[A-Za-z0-9_-]{43}"));
    return pattern.matches(text);
}

// Channel ids go into request paths and the selection: one plain segment.
bool isChannelId(const QString &text)
{
    static const WholeText pattern(QStringLiteral("[A-Za-z0-9]{1,64}"));
    return pattern.matches(text);
}

std::optional<QString> routeOf(const QUrl &url, const QString &officialWebHost)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("zuvo")) {
        const QString path = url.path(QUrl::FullyDecoded);
        const QString rest = path.startsWith(u'/') ? path.mid(1) : path;
        // The host is the first route segment: host "friends" with path "/add" gives
        // "friends/add", and host "chat" without a path gives "chat".
        return rest.isEmpty() ? url.host() : url.host() + u'/' + rest;
    }
    // QUrl keeps scheme and host in lower case, so officialWebHost must be lower case to match.
    if (scheme != QLatin1String("https") || url.host() != officialWebHost)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    // Without request_id this path falls through to the "/app" test, which it fails, so the link
    // is rejected.
    if (path == QLatin1String("/webapp/")
        && QUrlQuery(url).hasQueryItem(QStringLiteral("request_id")))
        return QStringLiteral("auth/authorize");
    if (!path.startsWith(QLatin1String("/app")))
        return std::nullopt;
    QString route = path;
    // "/app/friends/add" loses its first five characters and becomes "friends/add". A bare "/app"
    // is left for the next step, which makes it an empty route that matches no kind.
    if (const qsizetype at = route.indexOf(QLatin1String("/app/")); at >= 0)
        route.remove(at, 5);
    if (const qsizetype at = route.indexOf(QLatin1String("/app")); at >= 0)
        route.remove(at, 4);
    return route;
}

std::optional<DeepIntent::Kind> kindOf(const QString &route)
{
    using Kind = DeepIntent::Kind;
    static const QMap<QString, Kind> kinds {
        { QStringLiteral("auth/authorize"), Kind::connectedLogin },
        { QStringLiteral("friends/add"), Kind::addFriend },
        { QStringLiteral("chat"), Kind::openChat },
        { QStringLiteral("channel"), Kind::openChannel },
        { QStringLiteral("wallet"), Kind::wallet },
        { QStringLiteral("miniapp"), Kind::openMiniapp },
    };
    // Exact, case-sensitive lookup: "chat/" or "chat/1" finds nothing.
    const auto found = kinds.constFind(route);
    if (found == kinds.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

QString DeepIntent::channelId() const
{
    // A roomId that is present wins even when malformed; channelId is then not tried and the
    // result is empty.
    const QString id = params.contains(QStringLiteral("roomId"))
        ? params.value(QStringLiteral("roomId"))
        : params.value(QStringLiteral("channelId"));
    return isChannelId(id) ? id : QString();
}

std::optional<DeepIntent> parseDeepLink(const QString &text, const QString &officialWebHost)
{
    // Strict mode rejects malformed text instead of repairing it; only surrounding blanks are
    // forgiven.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const std::optional<QString> route = routeOf(url, officialWebHost);
    if (!route)
        return std::nullopt;
    const std::optional<DeepIntent::Kind> kind = kindOf(*route);
    if (!kind)
        return std::nullopt;

    DeepIntent intent;
    intent.kind = *kind;
    // Names and values are percent-decoded before storing, so later checks see the decoded text.
    // For a repeated key the last value is the one read.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        intent.params.insert(key, value);
    // The route table also accepts "auth/authorize" from the zuvo scheme, so the https requirement
    // is enforced here. A missing request_id reads as empty text and fails the 43-character check.
    if (intent.kind == DeepIntent::Kind::connectedLogin
        && (url.scheme() != QLatin1String("https")
            || !isRequestId(intent.params.value(QStringLiteral("request_id")))))
        return std::nullopt;
    return intent;
}

} // namespace zuvo
