/*
 * Builds the return address on the official web host, so an overridden default host changes it
 * too.
 */
#include "config/share_settings.h"

#include "config/built_in_settings.h"

namespace zuvo::settings {

QString shareUniversalLink()
{
    return QStringLiteral("https://") + officialWebHost() + QStringLiteral("/app/");
}

} // namespace zuvo::settings
