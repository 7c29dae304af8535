/*
 * Picks a launch link out of the command line and turns link text into an intent, using the web
 * host configured at the time of the call.
 */
#include "core/deep_link/deep_link_service.h"

#include "config/built_in_settings.h"

#include <QCoreApplication>

namespace zuvo {

DeepLinkService::DeepLinkService(QObject *parent) : QObject(parent) { }

DeepLinkService *DeepLinkService::instance()
{
    // Parented to the application object, so the first call belongs after that object exists;
    // before it, the service gets no parent.
    static DeepLinkService *service = new DeepLinkService(QCoreApplication::instance());
    return service;
}

std::optional<QUrl> DeepLinkService::linkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // Only the scheme is tested here, in any letter case; an argument that then fails strict
        // parsing is passed over and the search goes on.
        if (argument.startsWith(QLatin1String("zuvo:"), Qt::CaseInsensitive)
            || argument.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
            const QUrl link(argument, QUrl::StrictMode);
            if (link.isValid())
                return link;
        }
    }
    return std::nullopt;
}

std::optional<DeepIntent> DeepLinkService::parse(const QString &text)
{
    return parseDeepLink(text, settings::officialWebHost());
}

} // namespace zuvo
