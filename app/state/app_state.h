#pragma once

#include "config/instance_config.h"
#include "core/storage/safe_storage.h"
#include "core/ws/event_client.h"
#include "state/auth_controller.h"
#include "state/derived/derived_state.h"
#include "state/derived/embed_provider.h"
#include "state/ready/ready_snapshot.h"
#include "state/ready/ready_sync.h"
#include "state/network_factory.h"
#include "state/session_options.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace zuvo {

// The session scope: everything the signed-in session shares, for the whole
// process. It owns the instance configuration, the network clients of that
// configuration, the session controller and the providers that screens read.
//
// A provider is a property here with a change signal: writers publish a whole
// new value and exactly one signal goes out per change. Controllers are
// QObjects owned by this object and reached through a constant property.
//
// Adding a provider: a Q_PROPERTY with a NOTIFY signal, a member holding the
// value and a setter that emits once. Adding a controller: a child QObject
// built in the constructor from what it needs (storage(), auth(), the
// providers' signals) and a CONSTANT property returning it.
//
// QML reaches the one object that C++ built as the singleton "AppState".
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(zuvo::InstanceConfig instanceConfig READ instanceConfig WRITE setInstanceConfig
                       NOTIFY instanceConfigChanged)
    Q_PROPERTY(zuvo::EventClient *eventClient READ eventClient NOTIFY eventClientChanged)
    Q_PROPERTY(zuvo::AuthController *auth READ auth CONSTANT)
    Q_PROPERTY(std::optional<zuvo::ReadySnapshot> ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool hasReady READ hasReady NOTIFY readyChanged)
    Q_PROPERTY(zuvo::WsStatus connectionState READ connectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(std::optional<boost::json::object> lastEvent READ lastEvent NOTIFY lastEventChanged)
    Q_PROPERTY(zuvo::DerivedState *derived READ derived CONSTANT)
    Q_PROPERTY(zuvo::EmbedProvider *embeds READ embeds CONSTANT)

public:
    AppState(InstanceConfig config, SafeStorage storage, NetworkFactory network,
             SessionOptions options = {}, QObject *parent = nullptr);
    ~AppState() override;

    // The object QML's singleton hands out. Set by the application entry.
    static void setInstance(AppState *state);
    static AppState *instance();
    static AppState *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const SafeStorage &storage() const { return m_storage; }
    const SessionOptions &options() const { return m_options; }

    // instanceConfigProvider. A new host brings new network clients.
    const InstanceConfig &instanceConfig() const { return m_instanceConfig; }
    void setInstanceConfig(const InstanceConfig &config);

    // eventClientProvider: the event link of the current configuration.
    EventClient *eventClient() const { return m_eventClient; }

    // authProvider: the session controller; its state is AuthState.
    AuthController *auth() const { return m_auth; }

    // readyProvider: the Ready snapshot, none until the first one (or the
    // cached one) arrives. Kept by the derived state; setReady replaces it
    // whole, the sync publishes edits (derived()->publish).
    const std::optional<ReadySnapshot> &ready() const { return m_derived->ready(); }
    bool hasReady() const { return m_derived->ready().has_value(); }
    void setReady(std::optional<ReadyData> ready);

    // The providers derived from the snapshot, the user cache and the
    // selections.
    DerivedState *derived() const { return m_derived; }
    // readySyncProvider: the first call starts the sync.
    ReadySync *readySync();
    // embedProvider.
    EmbedProvider *embeds() const { return m_embeds; }

    // connectionStateProvider. Written by the session controller.
    WsStatus connectionState() const { return m_connectionState; }
    void setConnectionState(WsStatus state);

    // lastEventProvider: the last server event, none before the first.
    // Written by the session controller; every published event is delivered,
    // equal ones included, to the listeners connected at that moment.
    const std::optional<boost::json::object> &lastEvent() const { return m_lastEvent; }
    void publishEvent(const boost::json::object &event);

signals:
    void instanceConfigChanged();
    void eventClientChanged();
    void readyChanged();
    void connectionStateChanged();
    void lastEventChanged();
    // Each published event, as it comes.
    void eventPublished(const boost::json::object &event);

private:
    void buildClients();

    static QPointer<AppState> s_instance;

    const SafeStorage m_storage;
    const NetworkFactory m_network;
    const SessionOptions m_options;

    InstanceConfig m_instanceConfig;
    EventClient *m_eventClient = nullptr;
    AuthController *m_auth = nullptr;
    DerivedState *m_derived = nullptr;
    ReadySync *m_readySync = nullptr;
    EmbedProvider *m_embeds = nullptr;
    WsStatus m_connectionState = WsStatus::disconnected;
    std::optional<boost::json::object> m_lastEvent;
};

} // namespace zuvo
