#pragma once

#include "config/instance_config.h"
#include "core/api/stoat_client.h"
#include "core/storage/safe_storage.h"
#include "core/ws/event_client.h"
#include "state/auth_controller.h"
#include "state/derived/derived_state.h"
#include "state/derived/embed_provider.h"
#include "state/events/event_router.h"
#include "state/network_factory.h"
#include "state/ready/ready_snapshot.h"
#include "state/ready/ready_sync.h"
#include "state/session_options.h"
#include "state/social/contacts_friends_controller.h"
#include "state/social/typing_controller.h"
#include "state/wallet/wallet_controller.h"

// Session controllers of the local and social state.
#include "state/local/drafts_controller.h"
#include "state/local/favorite_channels_controller.h"
#include "state/local/font_scale_controller.h"
#include "state/local/notification_settings_controller.h"
#include "state/local/pending_messages_controller.h"
#include "state/local/theme_mode_controller.h"
#include "state/social/friends_controller.h"
#include "state/social/last_message_controller.h"
#include "state/social/unread_controller.h"
#include "state/spaces/category_writer.h"
#include "state/voice/voice_channel_counts.h"
#include "state/voice/voice_controller.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace zuvo {

class SnapshotLookups;

// The session scope: everything the signed-in session shares, for the whole
// process. It owns the instance configuration, the HTTP client (one for the
// scope's whole life, pointed at each configuration in turn), the event link
// of the configuration, the session controller and the providers that
// screens read.
//
// A provider is a property here with a change signal: writers publish a whole
// new value and exactly one signal goes out per change. Controllers are
// QObjects owned by this object and reached through a constant property.
//
// Adding a provider: a Q_PROPERTY with a NOTIFY signal, a member holding the
// value and a setter that emits once. Adding a controller: a child QObject
// built in the constructor from what it needs (storage(), auth(), the
// HTTP client, the providers' signals) and a CONSTANT property returning it.
//
// QML reaches the one object that C++ built as the singleton "AppState".
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(zuvo::InstanceConfig instanceConfig READ instanceConfig WRITE setInstanceConfig
                   NOTIFY instanceConfigChanged)
    Q_PROPERTY(zuvo::StoatClient *stoatClient READ stoatClient CONSTANT)
    Q_PROPERTY(zuvo::EventClient *eventClient READ eventClient NOTIFY eventClientChanged)
    Q_PROPERTY(zuvo::AuthController *auth READ auth CONSTANT)
    Q_PROPERTY(std::optional<zuvo::ReadySnapshot> ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool hasReady READ hasReady NOTIFY readyChanged)
    Q_PROPERTY(zuvo::WsStatus connectionState READ connectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(zuvo::EventRouter *events READ events CONSTANT)
    Q_PROPERTY(zuvo::DerivedState *derived READ derived CONSTANT)
    Q_PROPERTY(zuvo::EmbedProvider *embeds READ embeds CONSTANT)
    Q_PROPERTY(zuvo::TypingController *typing READ typing CONSTANT)
    Q_PROPERTY(zuvo::ContactsFriendsController *contactsFriends READ contactsFriends CONSTANT)
    Q_PROPERTY(zuvo::WalletController *wallet READ wallet CONSTANT)

    // Local and social controllers (built in app_state_controllers.cpp).
    Q_PROPERTY(zuvo::DraftsController *drafts READ drafts CONSTANT)
    Q_PROPERTY(zuvo::PendingMessagesController *pendingMessages READ pendingMessages CONSTANT)
    Q_PROPERTY(zuvo::FavoriteChannelsController *favorites READ favorites CONSTANT)
    Q_PROPERTY(zuvo::NotificationSettingsController *notificationSettings READ notificationSettings
                   CONSTANT)
    Q_PROPERTY(zuvo::ThemeModeController *themeMode READ themeMode CONSTANT)
    Q_PROPERTY(zuvo::FontScaleController *fontScale READ fontScale CONSTANT)
    Q_PROPERTY(zuvo::FriendsController *friends READ friends CONSTANT)
    Q_PROPERTY(zuvo::UnreadController *unread READ unread CONSTANT)
    Q_PROPERTY(zuvo::LastMessageController *lastMessage READ lastMessage CONSTANT)
    Q_PROPERTY(zuvo::VoiceController *voice READ voice CONSTANT)
    Q_PROPERTY(zuvo::VoiceChannelCounts *voiceCounts READ voiceCounts CONSTANT)
    Q_PROPERTY(zuvo::CategoryWriter *categoryWriter READ categoryWriter CONSTANT)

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

    // instanceConfigProvider. A new host points the HTTP client at it and
    // brings a new event link.
    const InstanceConfig &instanceConfig() const { return m_instanceConfig; }
    void setInstanceConfig(const InstanceConfig &config);

    // stoatClientProvider: the HTTP client, the same object for the scope's
    // whole life. A new configuration leaves it without a token; its
    // unauthorised answers end the session.
    StoatClient *stoatClient() const { return m_stoatClient; }

    // The certificate digest every connection of this session admits.
    const QByteArray &pinnedCertificateSha256() const { return m_network.pinnedSha256; }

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
    // readySyncProvider: built with the session scope, so that it applies
    // every event whatever the screens show.
    ReadySync *readySync() const { return m_readySync; }
    // embedProvider.
    EmbedProvider *embeds() const { return m_embeds; }

    // connectionStateProvider. Written by the session controller.
    WsStatus connectionState() const { return m_connectionState; }
    void setConnectionState(WsStatus state);

    // lastEventProvider: the server's events as typed signals. Written by
    // the session controller; every published event is delivered, equal
    // ones included, to the listeners connected at that moment.
    EventRouter *events() const { return m_events; }

    // typingProvider: who is typing where, from the events above.
    TypingController *typing() const { return m_typing; }
    // contactsFriendsProvider: the address-book friends.
    ContactsFriendsController *contactsFriends() const { return m_contactsFriends; }
    // The wallet's providers: balance, bills and their filter.
    WalletController *wallet() const { return m_wallet; }

    // ---- Local and social controllers (app_state_controllers.cpp) ----
    // Their network operations go through stoatClient(); their snapshot,
    // cache and selection inputs come from lookups().

    // draftsProvider, pendingMessagesProvider, favoriteChannelsProvider,
    // notificationSettingsProvider, themeModeProvider (drives ZuvoTheme's
    // mode), fontScaleProvider (drives ZuvoTheme's font scale).
    DraftsController *drafts() const { return m_drafts; }
    PendingMessagesController *pendingMessages() const { return m_pendingMessages; }
    FavoriteChannelsController *favorites() const { return m_favorites; }
    NotificationSettingsController *notificationSettings() const { return m_notificationSettings; }
    ThemeModeController *themeMode() const { return m_themeMode; }
    FontScaleController *fontScale() const { return m_fontScale; }
    // friendsProvider, unreadProvider, lastMessageProvider.
    FriendsController *friends() const { return m_friends; }
    UnreadController *unread() const { return m_unread; }
    LastMessageController *lastMessage() const { return m_lastMessage; }
    // The spaces' category lists, written one edit after the other.
    CategoryWriter *categoryWriter() const { return m_categoryWriter; }
    SnapshotLookups *lookups() const { return m_lookups; }
    // voiceProvider (the one voice call) and voiceChannelCountsProvider.
    VoiceController *voice() const { return m_voice; }
    VoiceChannelCounts *voiceCounts() const { return m_voiceCounts; }

signals:
    void instanceConfigChanged();
    void eventClientChanged();
    void readyChanged();
    void connectionStateChanged();

private:
    void buildEventClient();
    void buildReadySync();

    static QPointer<AppState> s_instance;

    const SafeStorage m_storage;
    const NetworkFactory m_network;
    const SessionOptions m_options;

    InstanceConfig m_instanceConfig;
    StoatClient *const m_stoatClient;
    EventClient *m_eventClient = nullptr;
    AuthController *m_auth = nullptr;
    DerivedState *m_derived = nullptr;
    ReadySync *m_readySync = nullptr;
    EmbedProvider *m_embeds = nullptr;
    WsStatus m_connectionState = WsStatus::disconnected;
    EventRouter *m_events = nullptr;
    TypingController *m_typing = nullptr;
    ContactsFriendsController *m_contactsFriends = nullptr;
    WalletController *m_wallet = nullptr;

    // ---- Local and social controllers ----
    void buildSessionControllers();

    SnapshotLookups *m_lookups = nullptr;
    DraftsController *m_drafts = nullptr;
    PendingMessagesController *m_pendingMessages = nullptr;
    FavoriteChannelsController *m_favorites = nullptr;
    NotificationSettingsController *m_notificationSettings = nullptr;
    ThemeModeController *m_themeMode = nullptr;
    FontScaleController *m_fontScale = nullptr;
    FriendsController *m_friends = nullptr;
    UnreadController *m_unread = nullptr;
    LastMessageController *m_lastMessage = nullptr;
    VoiceController *m_voice = nullptr;
    VoiceChannelCounts *m_voiceCounts = nullptr;
    CategoryWriter *m_categoryWriter = nullptr;
};

} // namespace zuvo
