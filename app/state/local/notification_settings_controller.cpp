/*
 * Keeps the current notification settings in memory, answers level and do-not-disturb questions
 * from them, and stores each change. The constructor closes the gate and starts restore(), which
 * loads the stored settings, folds in the old muted list and opens the gate. The coroutine setters
 * wait at that gate, then copy the settings with their change, hand the copy to publish() and
 * write it with persist(). publish() alone replaces m_settings, so the muted list, the signals and
 * the NotificationLevel objects held by views stay in step with it.
 */
#include "state/local/notification_settings_controller.h"

#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "state/fire_and_forget.h"
#include "state/local/stored_text.h"

#include <QDebug>
#include <QPointer>
#include <boost/json.hpp>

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
    // The null check keeps a null value from passing as minute 0, which is midnight, should its
    // conversion report success.
    return ok && !value.isNull() ? std::optional<int>(minute) : std::nullopt;
}

// The stored settings, or none when the text does not read as them.
std::optional<NotificationSettings> decodeSettings(const QString &text)
{
    const std::optional<boost::json::value> root = parseStoredJson(text);
    if (!root || !root->is_object())
        return std::nullopt;
    try {
        return NotificationSettings::fromJson(root->get_object());
    } catch (const JsonTypeError &) {
        // The exception has to end here: restore() then goes on with the defaults and opens the
        // gate, whereas an escaping one would leave the gate closed and the setters waiting.
        return std::nullopt;
    }
}

QString encodeSettings(const NotificationSettings &settings)
{
    return QString::fromStdString(boost::json::serialize(settings.toJson()));
}

// Looks at the channels' own levels only; a channel silenced through its space's level is not
// listed.
QStringList mutedOf(const NotificationSettings &settings)
{
    QStringList muted;
    for (const auto &[channelId, level] : settings.channelLevel()) {
        if (level == notification_levels::none)
            muted.append(channelId);
    }
    return muted;
}

// Works on its own copy of the map, so the settings it came from stay unchanged until publish()
// replaces them.
OrderedMap<QString> withLevel(OrderedMap<QString> levels, const QString &id,
                              const std::optional<QString> &level)
{
    if (level)
        levels.insert(id, *level);
    else
        levels.remove(id);
    return levels;
}

} // namespace

NotificationSettingsController::NotificationSettingsController(SafeStorage storage,
                                                               StoatClient &client, Clock clock,
                                                               QObject *parent)
    : QObject(parent),
      m_storage(std::move(storage)),
      m_client(client),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    // Must come before restore(), which runs inside this call up to its first suspension. In the
    // other order, a restore that finished at once would open the gate and close() would then shut
    // it for good.
    m_restore.close();
    restore();
}

QString NotificationSettingsController::effectiveLevel(const QString &channelId,
                                                       const QString &spaceId) const
{
    // The channel's entry wins even when it is the louder one: "all" on a channel in a space at
    // "none" gives "all".
    if (const QString *level = m_settings.channelLevel().find(channelId))
        return *level;
    if (!spaceId.isEmpty()) {
        if (const QString *level = m_settings.serverLevel().find(spaceId))
            return *level;
    }
    return notification_levels::all;
}

bool NotificationSettingsController::countUnread(const QString &channelId, bool mentioned,
                                                 const QString &spaceId) const
{
    const QString level = effectiveLevel(channelId, spaceId);
    if (level == notification_levels::none)
        return false;
    if (level == notification_levels::mentions)
        return mentioned;
    return true;
}

bool NotificationSettingsController::shouldNotify(const QString &channelId, bool mentioned,
                                                  const QString &spaceId) const
{
    if (inDnd())
        return false;
    const QString level = effectiveLevel(channelId, spaceId);
    if (level == notification_levels::all)
        return true;
    if (level == notification_levels::mentions)
        return mentioned;
    // An unknown level ends here and raises no banner, although countUnread() counts the message.
    return false;
}

bool NotificationSettingsController::inDnd() const
{
    // The clock is read once, so hour and minute belong to the same moment. Seconds are dropped:
    // 22:30:59 gives 1350.
    const QTime now = m_clock().time();
    return inWindow(now.hour() * 60 + now.minute(), m_settings.dndStart(), m_settings.dndEnd());
}

bool NotificationSettingsController::inWindow(int minuteOfDay, std::optional<int> start,
                                              std::optional<int> end)
{
    if (!start || !end)
        return false;
    // With start 1320 and end 420 (22:00 to 07:00), minute 1380 passes the first test and 60 the
    // second, while 720 fails both.
    if (*end < *start) // across midnight
        return minuteOfDay >= *start || minuteOfDay < *end;
    // The end is exclusive, so equal bounds such as 480 and 480 make an empty window, not a whole
    // day.
    return *start <= minuteOfDay && minuteOfDay < *end;
}

QCoro::Task<void> NotificationSettingsController::restore()
{
    // The controller may be destroyed during any co_await; the pointer is null then and is tested
    // before members are used again.
    QPointer<NotificationSettingsController> self(this);
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::notificationSettings);
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        if (std::optional<NotificationSettings> settings = decodeSettings(*stored))
            publish(std::move(*settings));
    }
    // Has to follow the publish above, because the migration adds only channels that have no level
    // in m_settings.
    co_await migrateMutedChannels();
    if (!self)
        co_return;
    // Waiting changes may resume during this call and could end the controller's life, hence one
    // more test before the signal.
    m_restore.open();
    if (self)
        Q_EMIT restored();
}

// Older versions kept muted channels as a comma-joined list. Each becomes a
// channel at "none" unless it has a level already; the list is then emptied.
QCoro::Task<void> NotificationSettingsController::migrateMutedChannels()
{
    QPointer<NotificationSettingsController> self(this);
    // A copy of its own, because the last write below uses it without testing whether the
    // controller outlived persist().
    const SafeStorage storage = m_storage;
    const std::optional<QString> legacy
        = co_await readStoredText(storage, storage_keys::mutedChannels);
    if (!self || !legacy || legacy->isEmpty())
        co_return;
    OrderedMap<QString> levels = m_settings.channelLevel();
    bool added = false;
    // With "a,b,a" in the list and b already at "all", a is added once at "none" and b keeps
    // "all".
    for (const QString &channelId : legacy->split(u',', Qt::SkipEmptyParts)) {
        if (!levels.contains(channelId)) {
            levels.insert(channelId, notification_levels::none);
            added = true;
        }
    }
    if (added) {
        publish(m_settings.copyWith({ .channelLevel = std::move(levels) }));
        co_await persist();
    }
    // Comes after the settings are written, so a program that ends in between still has the list
    // at its next start. Running the migration again adds no channel twice.
    co_await writeStoredText(storage, storage_keys::mutedChannels, QString());
}

QCoro::Task<bool> NotificationSettingsController::setChannelLevel(QString channelId,
                                                                  std::optional<QString> level)
{
    QPointer<NotificationSettingsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    // The settings are read only after the wait. A copy taken earlier would hold the defaults and
    // overwrite what was restored.
    publish(m_settings.copyWith(
        { .channelLevel = withLevel(m_settings.channelLevel(), channelId, level) }));
    co_return co_await persist();
}

// Follows the same steps as setChannelLevel() on the map of spaces. Channels with a level of their
// own do not follow the change.
QCoro::Task<bool> NotificationSettingsController::setServerLevel(QString spaceId,
                                                                 std::optional<QString> level)
{
    QPointer<NotificationSettingsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    publish(m_settings.copyWith(
        { .serverLevel = withLevel(m_settings.serverLevel(), spaceId, level) }));
    co_return co_await persist();
}

// Replaces both bounds together. A single bound is stored as given, but inWindow() needs both and
// returns false.
QCoro::Task<bool> NotificationSettingsController::setDnd(std::optional<int> start,
                                                         std::optional<int> end)
{
    QPointer<NotificationSettingsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    // Engaged outer optionals: an empty bound switches the window off.
    publish(m_settings.copyWith(
        { .dndEnd = std::optional<std::optional<int>>(std::in_place, end),
          .dndStart = std::optional<std::optional<int>>(std::in_place, start) }));
    co_return co_await persist();
}

QCoro::Task<bool> NotificationSettingsController::setSoundEnabled(bool enabled)
{
    QPointer<NotificationSettingsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    publish(m_settings.copyWith({ .soundEnabled = enabled }));
    // Taken before the write, since m_client cannot be reached through a controller that is
    // destroyed meanwhile. The pointer also turns null if the client goes.
    const QPointer<StoatClient> client(&m_client);
    if (!co_await persist())
        co_return false;
    if (client)
        reportSoundTask(client, enabled);
    co_return true;
}

QCoro::Task<void> NotificationSettingsController::reportSoundTask(QPointer<StoatClient> client,
                                                                  bool enabled)
{
    // The task starts at once, so the caller's test of the pointer still holds here. Nobody awaits
    // the result, so exceptions end in this method.
    try {
        co_await client->pushHeartbeat(false, enabled);
    } catch (const std::exception &error) {
        qDebug().noquote() << "sound setting not reported:" << error.what();
    } catch (...) { }
}

void NotificationSettingsController::publish(NotificationSettings settings)
{
    m_settings = std::move(settings);
    // The muted list is updated before the first signal, so a slot of stateChanged() sees settings
    // and list that agree.
    QStringList muted = mutedOf(m_settings);
    const bool mutedChanged = muted != m_muted;
    m_muted = std::move(muted);
    Q_EMIT stateChanged();
    if (mutedChanged)
        Q_EMIT mutedChannelsChanged();
    m_channelLevels.forEach([this](const QString &channelId, NotificationLevel *entry) {
        entry->assign(m_settings.channelLevel().value(channelId));
    });
    m_serverLevels.forEach([this](const QString &spaceId, NotificationLevel *entry) {
        entry->assign(m_settings.serverLevel().value(spaceId));
    });
}

NotificationLevel *NotificationSettingsController::forChannel(const QString &channelId)
{
    return m_channelLevels.obtain(channelId, [&] {
        auto *entry = new NotificationLevel(channelId);
        // Gives a new object its present level; publish() brings it the later ones.
        entry->assign(m_settings.channelLevel().value(channelId));
        return entry;
    });
}

NotificationLevel *NotificationSettingsController::forSpace(const QString &spaceId)
{
    return m_serverLevels.obtain(spaceId, [&] {
        auto *entry = new NotificationLevel(spaceId);
        entry->assign(m_settings.serverLevel().value(spaceId));
        return entry;
    });
}

void NotificationLevel::assign(QString level)
{
    // publish() calls this on the held objects whichever setting changed, so equal levels must not
    // emit.
    if (level == m_level)
        return;
    m_level = std::move(level);
    Q_EMIT changed();
}

QCoro::Task<bool> NotificationSettingsController::persist()
{
    // The settings are encoded at the call, so a later publish() does not alter the text of this
    // write.
    return writeStoredText(m_storage, storage_keys::notificationSettings,
                           encodeSettings(m_settings));
}

void NotificationSettingsController::setChannelNotificationLevel(const QString &channelId,
                                                                 const QString &level)
{
    fireAndForget(setChannelLevel(channelId, levelOrNone(level)),
                  QStringLiteral("notification level not saved: "));
}

void NotificationSettingsController::setSpaceNotificationLevel(const QString &spaceId,
                                                               const QString &level)
{
    fireAndForget(setServerLevel(spaceId, levelOrNone(level)),
                  QStringLiteral("notification level not saved: "));
}

void NotificationSettingsController::setDndWindow(const QVariant &start, const QVariant &end)
{
    // A start of 1320 with an undefined end leaves no window, because the missing number becomes
    // an empty bound.
    fireAndForget(setDnd(minuteOrNone(start), minuteOrNone(end)),
                  QStringLiteral("do-not-disturb window not saved: "));
}

void NotificationSettingsController::setSound(bool enabled)
{
    // The text covers the write only; a failed report to the server is logged by
    // reportSoundTask().
    fireAndForget(setSoundEnabled(enabled), QStringLiteral("sound setting not saved: "));
}

} // namespace zuvo
