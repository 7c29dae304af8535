// AppState's local and social controllers: how they are built from the
// session scope.

#include "core/theme/zuvo_theme.h"
#include "state/app_state.h"
#include "state/local/client_message_sender.h"
#include "state/snapshot_lookups.h"

#include <memory>

namespace zuvo {

// Builds in dependency order: m_storage, m_stoatClient, m_auth and m_derived must be set before
// this runs, since they are dereferenced or copied into lambdas here. A controller that another
// one asks is created first, because the lambdas copy the pointer as it is at that moment.
void AppState::buildSessionControllers()
{
    m_lookups = new SnapshotLookups(*this, this);
    SnapshotLookups *lookups = m_lookups;

    m_drafts = new DraftsController(m_storage, this);
    m_pendingMessages = new PendingMessagesController(
        m_storage, std::make_shared<ClientMessageSender>(*m_stoatClient, *m_auth), this);
    m_favorites = new FavoriteChannelsController(m_storage, this);
    m_notificationSettings
        = new NotificationSettingsController(m_storage, *m_stoatClient, {}, this);

    // The theme shows what the controllers hold, from the start on; the
    // application entry restores the stored values.
    m_themeMode = new ThemeModeController(m_storage, this);
    m_fontScale = new FontScaleController(m_storage, this);
    // Captures the controller and not its value, so each call reads the mode current at that time.
    // The same function therefore serves both the signal and the first call below.
    const auto applyMode = [mode = m_themeMode] {
        ZuvoTheme::instance()->setMode(mode->state());
    };
    const auto applyScale = [scale = m_fontScale] {
        ZuvoTheme::instance()->setFontScale(scale->state());
    };
    connect(m_themeMode, &ThemeModeController::stateChanged, this, applyMode);
    connect(m_fontScale, &FontScaleController::stateChanged, this, applyScale);
    // stateChanged reports later changes, so the present values are pushed once by hand. Without
    // these two calls the theme would keep its own mode and scale until the first change.
    applyMode();
    applyScale();

    FriendsController::Inputs friendInputs;
    friendInputs.users.inSnapshot = [lookups](const QString &id) {
        return lookups->userInSnapshot(id);
    };
    friendInputs.users.inCache = [lookups](const QString &id) {
        return lookups->userInCache(id);
    };
    friendInputs.users.cache = [lookups](const StoatUser &user) {
        lookups->cacheUser(user);
    };
    m_friends = new FriendsController(*this, *m_stoatClient, std::move(friendInputs), this);

    // Reads the notification settings and the blocked users at each message,
    // so both are built before it.
    UnreadController::Inputs unreadInputs;
    unreadInputs.selectedChannelId = [lookups] {
        return lookups->selectedChannelId();
    };
    unreadInputs.channelSpaceId = [lookups](const QString &id) {
        return lookups->channelSpaceId(id);
    };
    unreadInputs.countUnread
        = [settings = m_notificationSettings](const QString &channelId, bool mentioned,
                                              const QString &spaceId) {
              return settings->countUnread(channelId, mentioned, spaceId);
          };
    unreadInputs.isBlocked = [friends = m_friends](const QString &id) {
        return friends->isBlocked(id);
    };
    m_unread = new UnreadController(*this, std::move(unreadInputs), this);

    m_lastMessage = new LastMessageController(*this, *m_stoatClient, {}, this);

    m_voice = new VoiceController(*this, m_options.voiceEngines, this);
    m_voiceCounts = new VoiceChannelCounts(*this, m_options.voiceCountsPeriod, this);
    CategoryWriter::Inputs categoryInputs;
    // Looks the space up again at each call, so the writer starts from the categories of the
    // latest snapshot. No value means the space is unknown, which differs from a known space with
    // an empty list.
    categoryInputs.current
        = [derived = m_derived](const QString &spaceId) -> std::optional<QList<StoatCategory>> {
        const auto space = derived->servers().find(spaceId);
        if (!space)
            return std::nullopt;
        return space->categories();
    };
    // Goes through AuthController::refreshReady, which connects again and so brings a new Ready
    // snapshot with the categories the server now holds.
    categoryInputs.refresh = [auth = m_auth] {
        return auth->refreshReady();
    };
    m_categoryWriter = new CategoryWriter(*m_stoatClient, std::move(categoryInputs), this);
}

} // namespace zuvo
