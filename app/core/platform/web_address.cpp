/*
 * Builds an https address from its parts and checks the outcome, returning an empty QUrl on
 * failure.
 */
#include "core/platform/web_address.h"

namespace zuvo {

QUrl httpsPageUrl(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(path);
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace zuvo
