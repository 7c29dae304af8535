#pragma once

#include "standin_server.h"

#include <boost/json/value.hpp>

namespace zuvo::testing {

// The chat server's root: what a host answers to the start-up probe GET "/api".
StandinReply hostProbeAnswer(const StandinServer &server);

// Serves GET "/api" with the given answer (the chat server's root by default).
void serveHostProbe(StandinServer &server);
void serveHostProbe(StandinServer &server, const StandinReply &reply);

// Serves GET "/zuvo/config" as {"hosts": hosts}.
void serveHostList(StandinServer &server, const boost::json::value &hosts);

} // namespace zuvo::testing
