#pragma once

#include "core/api/stoat_client.h"
#include "standin_server.h"

#include <chrono>
#include <memory>

namespace zuvo::testing {

// A client of the stand-in with the pinned stand-in certificate and limits
// short enough that a lost answer fails a test quickly.
inline std::unique_ptr<StoatClient> makeChatClient(const StandinServer &server)
{
    using namespace std::chrono_literals;
    StoatClient::Timings timings;
    timings.main = {2s, 2s, 2s};
    return std::make_unique<StoatClient>(InstanceConfig(server.host()), StandinServer::certificateSha256(),
                                         timings);
}

} // namespace zuvo::testing
