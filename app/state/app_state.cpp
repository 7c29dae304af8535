/*
 * Builds and wires the objects that one session shares, and holds the pointer through which QML
 * finds it. The constructor creates the HTTP client first, then the derived state and event
 * router, then the controllers that receive this object. A new configuration keeps the HTTP client
 * but brings another event link. Server events reach the snapshot through the router's
 * snapshotEvent signal and ReadySync.
 */
#include "state/app_state.h"

#include "core/widgets/image_cache.h"
#include "state/fire_and_forget.h"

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
      m_instanceConfig(std::move(config)),
      m_stoatClient(m_network.stoatClient(m_instanceConfig, this))
{
    // Pictures come from the same server as the session's requests.
    ImageCache::shared()->setPinnedSha256(m_network.pinnedSha256);
    // m_auth is still null when this callback is installed, hence the second test; the QPointer
    // covers a call after this object is gone.
    m_stoatClient->setOnUnauthorized([self = QPointer<AppState>(this)] {
        if (self && self->m_auth)
            fireAndForget(self->m_auth->handleSessionExpired());
    });
    m_derived = new DerivedState(this);
    m_events = new EventRouter(this);
    m_embeds = new EmbedProvider(*m_stoatClient, this);
    connect(m_derived, &DerivedState::readyChanged, this, &AppState::readyChanged);
    buildEventClient();
    // Needs m_derived and m_events, so it must come after both.
    buildReadySync();
    m_auth = new AuthController(*this, m_storage, m_options, this);
    // With m_derived as context the connection ends when that object does. Without a signed-in
    // user the self id becomes none.
    connect(m_auth, &AuthController::stateChanged, m_derived, [this] {
        const std::optional<StoatUser> &user = m_auth->state().user();
        m_derived->setSelfId(user ? std::optional<QString>(user->id()) : std::nullopt);
    });
    m_typing = new TypingController(*this, {}, this);
    m_contactsFriends = new ContactsFriendsController(this);
    m_wallet = new WalletController(*this, this);
    buildSessionControllers();
}

AppState::~AppState() = default;

// Takes no ownership; the QPointer turns null when the object is destroyed.
void AppState::setInstance(AppState *state)
{
    s_instance = state;
}

AppState *AppState::instance()
{
    return s_instance;
}

// The QML engine calls this to obtain the singleton; it returns null if setInstance has not been
// given an object.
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
    // The client and the event link both change before the signals go out, so a listener finds
    // them matching the new configuration.
    m_stoatClient->setConfig(config);
    buildEventClient();
    emit instanceConfigChanged();
    emit eventClientChanged();
}

void AppState::buildEventClient()
{
    // The links of an earlier configuration stay alive as children: an
    // attempt still running on them may finish undisturbed. The session
    // controller disconnects the old link before it lets it go.
    m_eventClient = m_network.eventClient(m_instanceConfig, this);
}

void AppState::setReady(std::optional<ReadyData> ready)
{
    // An empty argument clears the snapshot.
    m_derived->setReady(
        ready ? std::optional<ReadySnapshot>(ReadySnapshot::fromReadyData(std::move(*ready)))
              : std::nullopt);
}

void AppState::buildReadySync()
{
    m_readySync = new ReadySync(*m_derived, m_stoatClient, m_derived);
    connect(m_events, &EventRouter::snapshotEvent, m_readySync, &ReadySync::applyEvent);
}

void AppState::setConnectionState(WsStatus state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    emit connectionStateChanged();
}

} // namespace zuvo
