#include "state/app_state.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace zuvo {

QPointer<AppState> AppState::s_instance;

AppState::AppState(InstanceConfig config, SafeStorage storage, NetworkFactory network,
                   SessionOptions options, QObject *parent)
    : QObject(parent),
      m_storage(std::move(storage)),
      m_network(std::move(network)),
      m_options(std::move(options)),
      m_instanceConfig(std::move(config))
{
    m_derived = new DerivedState(this);
    m_embeds = new EmbedProvider(this);
    connect(m_derived, &DerivedState::readyChanged, this, &AppState::readyChanged);
    buildClients();
    m_auth = new AuthController(*this, m_storage, m_options, this);
    connect(m_auth, &AuthController::stateChanged, m_derived, [this] {
        const std::optional<StoatUser> &user = m_auth->state().user();
        m_derived->setSelfId(user ? std::optional<QString>(user->id()) : std::nullopt);
    });
}

AppState::~AppState() = default;

void AppState::setInstance(AppState *state)
{
    s_instance = state;
}

AppState *AppState::instance()
{
    return s_instance;
}

AppState *AppState::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine);
    Q_UNUSED(jsEngine);
    AppState *state = s_instance;
    // C++ built it and keeps it; the engine must never delete it.
    if (state)
        QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

void AppState::setInstanceConfig(const InstanceConfig &config)
{
    if (config == m_instanceConfig)
        return;
    m_instanceConfig = config;
    buildClients();
    emit instanceConfigChanged();
    emit eventClientChanged();
}

void AppState::buildClients()
{
    // The clients of an earlier configuration stay alive as children: a
    // request or attempt still running on them may finish undisturbed. The
    // session controller disconnects the old link before it lets it go.
    m_eventClient = m_network.eventClient(m_instanceConfig, this);
}

void AppState::setReady(std::optional<ReadyData> ready)
{
    m_derived->setReady(ready ? std::optional<ReadySnapshot>(ReadySnapshot::fromReadyData(std::move(*ready)))
                              : std::nullopt);
}

ReadySync *AppState::readySync()
{
    if (!m_readySync) {
        m_readySync = new ReadySync(*m_derived, {}, m_derived);
        connect(this, &AppState::eventPublished, m_readySync, &ReadySync::applyEvent);
    }
    return m_readySync;
}

void AppState::setConnectionState(WsStatus state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    emit connectionStateChanged();
}

void AppState::publishEvent(const boost::json::object &event)
{
    m_lastEvent = event;
    emit lastEventChanged();
    emit eventPublished(event);
}

} // namespace zuvo
