#pragma once

#include "core/api/stoat_client.h"
#include "standin_server.h"

#include <QString>
#include <chrono>
#include <memory>

namespace zuvo::testing {

// Limits short enough that a lost answer fails a test quickly, and a sign-in
// retry that follows after a moment rather than half a second.
inline StoatClient::Timings shortTimings()
{
    using namespace std::chrono_literals;
    StoatClient::Timings timings;
    timings.main = { 2s, 0ms, 2s };
    timings.signIn = { 2s, 2s, 2s, 20ms };
    return timings;
}

// A client of the stand-in at `host` (the server's own, or a gate's before
// it) that pins the stand-in certificate.
inline std::unique_ptr<StoatClient> makeStandinClient(const QString &host,
                                                      StoatClient::Timings timings = shortTimings())
{
    return std::make_unique<StoatClient>(InstanceConfig(host), StandinServer::certificateSha256(),
                                         timings);
}

} // namespace zuvo::testing
