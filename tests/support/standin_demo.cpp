#include "standin_demo.h"

#include "standin_server.h"

#include <boost/json.hpp>

namespace zuvo::testing {

void seedDemoData(StandinServer &server)
{
    // The root answers the client's start-up probe of a host.
    server.respond("GET", QStringLiteral("/api"),
                   StandinReply::json({{"revolt", "0.8.0"},
                                       {"features", boost::json::object{}},
                                       {"ws", "wss://" + server.host().toStdString() + "/ws"},
                                       {"app", "https://" + server.host().toStdString()}}));
}

} // namespace zuvo::testing
