#pragma once

#include "config/instance_config.h"
#include "core/api/stoat_client.h"
#include "core/ws/event_client.h"

#include <QByteArray>
#include <functional>

class QObject;

namespace zuvo {

// Builds the network clients of an instance configuration: the session
// scope asks for its HTTP client once and for a new event link whenever the
// configuration changes; tests hand in one that trusts the stand-in server
// and waits less.
struct NetworkFactory
{
    std::function<StoatClient *(const InstanceConfig &config, QObject *parent)> stoatClient;
    std::function<EventClient *(const InstanceConfig &config, QObject *parent)> eventClient;
    // The digest the clients admit; downloads outside them (pictures,
    // saved files) admit the same.
    QByteArray pinnedSha256;

    // Clients that admit the built-in pinned certificate.
    static NetworkFactory standard();
    // Clients that admit a certificate by the given digest.
    static NetworkFactory pinned(QByteArray pinnedSha256, EventClientTiming eventTiming = {},
                                 StoatClient::Timings httpTimings = {});
};

} // namespace zuvo
