// AppState's local and social controllers: how they are built from the
// session scope, and the operations QML starts on them.

#include "core/theme/zuvo_theme.h"
#include "state/app_state.h"
#include "state/client_adapters.h"
#include "state/fire_and_forget.h"
#include "state/snapshot_lookups.h"

#include <memory>
#include <optional>

namespace zuvo {

namespace {

std::optional<QString> levelOrNone(const QString &level)
{
    return level.isEmpty() ? std::nullopt : std::optional<QString>(level);
}

std::optional<int> minuteOrNone(const QVariant &value)
{
    bool ok = false;
    const int minute = value.toInt(&ok);
    return ok && !value.isNull() ? std::optional<int>(minute) : std::nullopt;
}

} // namespace

void AppState::buildSessionControllers()
{
    m_lookups = new SnapshotLookups(*this, this);
    SnapshotLookups *lookups = m_lookups;

    m_drafts = new DraftsController(m_storage, this);
    m_pendingMessages = new PendingMessagesController(
        m_storage, std::make_shared<ClientMessageSender>(*this), this);
    m_favorites = new FavoriteChannelsController(m_storage, this);
    m_notificationSettings
        = new NotificationSettingsController(m_storage, soundReportOn(*this), {}, this);

    // The theme shows what the controllers hold, from the start on; the
    // application entry restores the stored values.
    m_themeMode = new ThemeModeController(m_storage, this);
    m_fontScale = new FontScaleController(m_storage, this);
    const auto applyMode = [mode = m_themeMode] {
        ZuvoTheme::instance()->setMode(mode->state());
    };
    const auto applyScale = [scale = m_fontScale] {
        ZuvoTheme::instance()->setFontScale(scale->state());
    };
    connect(m_themeMode, &ThemeModeController::stateChanged, this, applyMode);
    connect(m_fontScale, &FontScaleController::stateChanged, this, applyScale);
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
    friendInputs.operations = friendOperationsOn(*this);
    m_friends = new FriendsController(*this, std::move(friendInputs), this);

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

    m_lastMessage = new LastMessageController(*this, latestMessagesOn(*this), {}, this);
}

void AppState::setDraft(const QString &channelId, const QString &text)
{
    fireAndForget(m_drafts->setDraft(channelId, text), QStringLiteral("draft not saved: "));
}

void AppState::clearDraft(const QString &channelId)
{
    fireAndForget(m_drafts->clear(channelId), QStringLiteral("draft not cleared: "));
}

void AppState::flushPendingMessages()
{
    fireAndForget(m_pendingMessages->flush(), QStringLiteral("queue not flushed: "));
}

void AppState::toggleFavorite(const QString &channelId)
{
    fireAndForget(m_favorites->toggle(channelId), QStringLiteral("favourite not saved: "));
}

void AppState::setChannelNotificationLevel(const QString &channelId, const QString &level)
{
    fireAndForget(m_notificationSettings->setChannelLevel(channelId, levelOrNone(level)),
                  QStringLiteral("notification level not saved: "));
}

void AppState::setServerNotificationLevel(const QString &spaceId, const QString &level)
{
    fireAndForget(m_notificationSettings->setServerLevel(spaceId, levelOrNone(level)),
                  QStringLiteral("notification level not saved: "));
}

void AppState::setDnd(const QVariant &start, const QVariant &end)
{
    fireAndForget(m_notificationSettings->setDnd(minuteOrNone(start), minuteOrNone(end)),
                  QStringLiteral("do-not-disturb window not saved: "));
}

void AppState::setSoundEnabled(bool enabled)
{
    fireAndForget(m_notificationSettings->setSoundEnabled(enabled),
                  QStringLiteral("sound setting not saved: "));
}

void AppState::setThemeMode(ZuvoTheme::Mode mode)
{
    fireAndForget(m_themeMode->setMode(mode), QStringLiteral("theme mode not saved: "));
}

void AppState::setFontScale(double scale)
{
    fireAndForget(m_fontScale->setScale(scale), QStringLiteral("font scale not saved: "));
}

void AppState::ensureLastMessage(const QString &channelId)
{
    fireAndForget(m_lastMessage->ensure(channelId));
}

void AppState::ensureFriendProfiles()
{
    fireAndForget(m_friends->ensureProfiles());
}

} // namespace zuvo
