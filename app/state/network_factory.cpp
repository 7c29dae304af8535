/*
 * Bundles two client constructors with the certificate digest they share; standard is pinned with
 * the built-in digest and default timings.
 */
#include "state/network_factory.h"

#include "config/built_in_settings.h"

namespace zuvo {

NetworkFactory NetworkFactory::standard()
{
    return pinned(settings::pinnedCertificateSha256());
}

NetworkFactory NetworkFactory::pinned(QByteArray pinnedSha256, EventClientTiming eventTiming,
                                      StoatClient::Timings httpTimings)
{
    NetworkFactory factory;
    factory.pinnedSha256 = pinnedSha256;
    // The digest and timings are captured by value, so the factory can be copied and called long
    // after this function returns.
    factory.stoatClient
        = [pinnedSha256, httpTimings](const InstanceConfig &config, QObject *parent) {
              return new StoatClient(config, pinnedSha256, httpTimings, parent);
          };
    factory.eventClient
        = [pinnedSha256, eventTiming](const InstanceConfig &config, QObject *parent) {
              return new EventClient(config, pinnedSha256, eventTiming, parent);
          };
    return factory;
}

} // namespace zuvo
