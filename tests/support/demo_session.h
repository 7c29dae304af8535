#pragma once

#include "standin_demo.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QTemporaryDir>
#include <memory>

namespace zuvo::testing {

// A session scope against the demo stand-in (the world tools/devserver
// serves), with an in-memory store and a temporary cache folder; signed in
// as the demo account with its first Ready snapshot in place, unless asked
// not to sign in.
class DemoSession
{
public:
    enum class Start { signedIn, signedOut };

    // options.readyCacheFolder is always a temporary folder.
    explicit DemoSession(Start start = Start::signedIn, SessionOptions options = {});
    ~DemoSession();

    AppState &state() { return *m_state; }
    // The application starting again: the scope is replaced by a new one
    // over the same store, cache folder and server, not signed in yet.
    void restart();
    StandinServer &server() { return m_server; }
    DemoServer &demo() { return *m_demo; }

    // The id of the demo channel with that name; empty when none has it.
    QString channelNamed(const char *name) const;

private:
    StandinServer m_server;
    DemoServer *m_demo = nullptr;
    QTemporaryDir m_cache;
    SafeStorage m_storage = SafeStorage::inMemory();
    SessionOptions m_options;
    std::unique_ptr<AppState> m_state;
};

} // namespace zuvo::testing
