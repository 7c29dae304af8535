#include "standin_demo.h"

#include "standin_admin.h"
#include "standin_server.h"
#include "standin_zuvo.h"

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

    // The extension API and the public admin API of the instance; their
    // routes keep their own state.
    StandinZuvo zuvo(server);
    StandinAdmin admin(server);
}

} // namespace zuvo::testing
