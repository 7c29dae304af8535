#include "demo_session.h"

#include "standin_demo_world.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace zuvo::testing {

DemoSession::DemoSession(Start start, SessionOptions options)
{
    if (!m_server.start())
        qFatal("stand-in server cannot listen");
    m_demo = &seedDemoData(m_server);
    m_options = std::move(options);
    m_options.readyCacheFolder = m_cache.path();
    restart();
    if (start == Start::signedOut)
        return;
    const DemoCredentials credentials = demoCredentials();
    if (!QCoro::waitFor(
            m_state->auth()->login(m_server.host(), credentials.email, credentials.password)))
        qFatal("the demo account cannot sign in");
    if (!QTest::qWaitFor([this] { return m_state->hasReady(); }, 5000))
        qFatal("no Ready snapshot after sign-in");
}

DemoSession::~DemoSession() = default;

void DemoSession::restart()
{
    // The old scope is destroyed first; assignment alone would build the new one while the old was
    // still alive.
    m_state.reset();
    m_state = std::make_unique<AppState>(InstanceConfig(m_server.host()), m_storage,
                                         NetworkFactory::pinned(StandinServer::certificateSha256()),
                                         m_options);
}

QString DemoSession::channelNamed(const char *name) const
{
    for (const boost::json::object &channel : m_demo->world().channels) {
        // Channels without a string name are skipped, and the first match wins.
        const boost::json::value *channelName = channel.if_contains("name");
        if (channelName && channelName->is_string() && channelName->get_string() == name)
            return QString::fromUtf8(channel.at("_id").as_string().c_str());
    }
    return {};
}

} // namespace zuvo::testing
