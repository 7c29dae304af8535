/*
 * Each getter asks developer_overrides first and falls back to the built-in value when that gives
 * nothing usable, so a build whose overrides are empty runs on the constants.
 */
#include "config/built_in_settings.h"

#include "config/developer_overrides.h"

namespace zuvo::settings {

QString defaultHost()
{
    const QString host = developer_overrides::value("ZUVO_HOST");
    if (!host.isEmpty())
        return host;
    return builtInDefaultHost;
}

QString agoraProjectId()
{
    const QString id = developer_overrides::value("ZUVO_AGORA_APP_ID");
    if (!id.isEmpty())
        return id.toLower();
    return builtInAgoraProjectId;
}

int initialWindowWidth()
{
    bool ok = false;
    const int width = developer_overrides::value("ZUVO_WINDOW_WIDTH").toInt(&ok);
    // Text that is no integer, the empty string included, leaves ok false and gives 1100; "800"
    // parses and is raised to 940.
    if (ok)
        return qMax(width, 940);
    return 1100;
}

QByteArray pinnedCertificateSha256()
{
    const QString digest = developer_overrides::value("ZUVO_PINNED_SHA256");
    if (!digest.isEmpty())
        return digest.toLatin1().toLower();
    return QByteArray(builtInPinnedCertificateSha256.data(), builtInPinnedCertificateSha256.size());
}

} // namespace zuvo::settings
