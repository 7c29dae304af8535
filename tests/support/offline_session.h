#pragma once

#include "standin_server.h"
#include "state/app_state.h"

#include <memory>

namespace zuvo::testing {

// A session scope that nobody signs into and that reaches no server: its
// host refuses connections. For tests that feed the state directly.
inline std::unique_ptr<AppState> offlineSession(SafeStorage storage = SafeStorage::inMemory(),
                                                const QString &host = QStringLiteral("127.0.0.1:1"))
{
    return std::make_unique<AppState>(InstanceConfig(host), std::move(storage),
                                      NetworkFactory::pinned(StandinServer::certificateSha256()));
}

} // namespace zuvo::testing
