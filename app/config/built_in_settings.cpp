#include "config/built_in_settings.h"

#include <QtGlobal>

namespace zuvo::settings {

namespace {

#ifdef ZUVO_DEV_OVERRIDES
// Points a development build at the local stand-in server.
QString environmentOverride(const char *name)
{
    return qEnvironmentVariable(name).trimmed();
}
#endif

} // namespace

QString defaultHost()
{
#ifdef ZUVO_DEV_OVERRIDES
    const QString host = environmentOverride("ZUVO_HOST");
    if (!host.isEmpty())
        return host;
#endif
    return builtInDefaultHost;
}

QString agoraProjectId()
{
#ifdef ZUVO_DEV_OVERRIDES
    const QString id = environmentOverride("ZUVO_AGORA_APP_ID");
    if (!id.isEmpty())
        return id.toLower();
#endif
    return builtInAgoraProjectId;
}

int initialWindowWidth()
{
#ifdef ZUVO_DEV_OVERRIDES
    bool ok = false;
    const int width = environmentOverride("ZUVO_WINDOW_WIDTH").toInt(&ok);
    if (ok)
        return qMax(width, 940);
#endif
    return 1100;
}

QByteArray pinnedCertificateSha256()
{
#ifdef ZUVO_DEV_OVERRIDES
    const QString digest = environmentOverride("ZUVO_PINNED_SHA256");
    if (!digest.isEmpty())
        return digest.toLatin1().toLower();
#endif
    return QByteArray(builtInPinnedCertificateSha256.data(), builtInPinnedCertificateSha256.size());
}

} // namespace zuvo::settings
