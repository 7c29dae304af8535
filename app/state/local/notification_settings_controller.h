#pragma once

#include "core/storage/safe_storage.h"
#include "state/keyed_objects.h"
#include "state/local/notification_settings.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace zuvo {

class StoatClient;

// The own notification level of one channel or one space, for the
// notification sheets.
class NotificationLevel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by NotificationSettingsController")
    // The channel id or the space id.
    Q_PROPERTY(QString id READ id CONSTANT)
    // The empty text when it has no level of its own.
    Q_PROPERTY(QString level READ level NOTIFY changed)

public:
    explicit NotificationLevel(QString id) : m_id(std::move(id)) { }

    const QString &id() const { return m_id; }
    const QString &level() const { return m_level; }

Q_SIGNALS:
    void changed();

private:
    friend class NotificationSettingsController;
    void assign(QString level);

    const QString m_id;
    QString m_level;
};

// The notification preferences (`notificationSettingsProvider`), stored as
// JSON under "notification_settings". It decides whether a message counts as
// unread and whether it may raise a banner, and derives the muted channels
// (`mutedChannelsProvider`).
//
// Space ids are given as text; the empty text stands for no space (a
// direct-message channel, which has only its own level).
class NotificationSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(zuvo::NotificationSettings state READ state NOTIFY stateChanged)
    // Ids of the channels whose own level is "none", in map order.
    Q_PROPERTY(QStringList mutedChannels READ mutedChannels NOTIFY mutedChannelsChanged)

public:
    using Clock = std::function<QDateTime()>;

    // Starts restoring (with the migration of the old muted list) at once;
    // changes made before it ends wait for it. The sound flag is reported
    // to the server through `client`; `clock` gives the local time for the
    // do-not-disturb window.
    NotificationSettingsController(SafeStorage storage, StoatClient &client, Clock clock = {},
                                   QObject *parent = nullptr);

    const NotificationSettings &state() const { return m_settings; }
    const QStringList &mutedChannels() const { return m_muted; }
    bool isRestored() const { return m_restore.isOpen(); }

    // The channel's own level, else its space's, else "all".
    Q_INVOKABLE QString effectiveLevel(const QString &channelId, const QString &spaceId) const;
    // Whether a message counts as unread: not at "none", only mentions at
    // "mentions", always otherwise (unknown levels included). The
    // do-not-disturb window does not matter.
    Q_INVOKABLE bool countUnread(const QString &channelId, bool mentioned,
                                 const QString &spaceId) const;
    // Whether a message may raise a banner: never in the do-not-disturb
    // window; at "all" always, at "mentions" when mentioned, else never.
    Q_INVOKABLE bool shouldNotify(const QString &channelId, bool mentioned,
                                  const QString &spaceId) const;
    // Whether the local time lies in the do-not-disturb window.
    Q_INVOKABLE bool inDnd() const;

    // Each publishes, then writes the whole settings; false when the write
    // failed (the published settings stay). No level removes the entry.
    QCoro::Task<bool> setChannelLevel(QString channelId, std::optional<QString> level);
    QCoro::Task<bool> setServerLevel(QString spaceId, std::optional<QString> level);
    QCoro::Task<bool> setDnd(std::optional<int> start, std::optional<int> end);
    // After a successful write, reports the flag without waiting.
    QCoro::Task<bool> setSoundEnabled(bool enabled);

    // A channel's and a space's own level as views bind to them.
    Q_INVOKABLE zuvo::NotificationLevel *forChannel(const QString &channelId);
    Q_INVOKABLE zuvo::NotificationLevel *forSpace(const QString &spaceId);

    // The same, started from a screen without waiting; a failure goes to
    // the debug log. An empty level removes the channel's (space's) own
    // level; a bound that is not a number is none.
    Q_INVOKABLE void setChannelNotificationLevel(const QString &channelId, const QString &level);
    Q_INVOKABLE void setSpaceNotificationLevel(const QString &spaceId, const QString &level);
    Q_INVOKABLE void setDndWindow(const QVariant &start, const QVariant &end);
    Q_INVOKABLE void setSound(bool enabled);

    // The window test on its own: minutes after midnight against the bounds.
    static bool inWindow(int minuteOfDay, std::optional<int> start, std::optional<int> end);

Q_SIGNALS:
    void stateChanged();
    void mutedChannelsChanged();
    void restored();

private:
    QCoro::Task<void> restore();
    QCoro::Task<void> migrateMutedChannels();
    void publish(NotificationSettings settings);
    QCoro::Task<bool> persist();
    // The report's failure is ignored.
    static QCoro::Task<void> reportSoundTask(QPointer<StoatClient> client, bool enabled);

    SafeStorage m_storage;
    StoatClient &m_client;
    Clock m_clock;
    RestoreGate m_restore;
    KeyedObjects<NotificationLevel> m_channelLevels;
    KeyedObjects<NotificationLevel> m_serverLevels;
    NotificationSettings m_settings;
    QStringList m_muted;
};

} // namespace zuvo
