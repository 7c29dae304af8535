#include "standin_config.h"

#include <boost/json.hpp>

namespace zuvo::testing {

StandinReply hostProbeAnswer(const StandinServer &server)
{
    // The host is read once, here, and written into both URLs, so the server needs its final host
    // before this call.
    const std::string host = server.host().toStdString();
    return StandinReply::json({ { "revolt", "0.8.0" },
                                { "features", boost::json::object {} },
                                { "ws", "wss://" + host + "/ws" },
                                { "app", "https://" + host } });
}

void serveHostProbe(StandinServer &server)
{
    serveHostProbe(server, hostProbeAnswer(server));
}

void serveHostProbe(StandinServer &server, const StandinReply &reply)
{
    server.respond("GET", QStringLiteral("/api"), reply);
}

void serveHostList(StandinServer &server, const boost::json::value &hosts)
{
    server.respond("GET", QStringLiteral("/zuvo/config"),
                   StandinReply::json({ { "hosts", hosts } }));
}

} // namespace zuvo::testing
