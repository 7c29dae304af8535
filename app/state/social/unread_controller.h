#pragma once

#include "core/models/stoat_message.h"
#include "state/keyed_objects.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

namespace zuvo {

class AppState;

// One channel's unread state, for views that show it.
class ChannelUnread : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by UnreadController")
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    // 0 when nothing is unread.
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The send time of the first unread message; invalid when none.
    Q_PROPERTY(QDateTime firstUnreadAt READ firstUnreadAt NOTIFY changed)

public:
    explicit ChannelUnread(QString channelId) : m_channelId(std::move(channelId)) { }

    const QString &channelId() const { return m_channelId; }
    int count() const { return m_count; }
    const QDateTime &firstUnreadAt() const { return m_firstUnreadAt; }

Q_SIGNALS:
    void changed();

private:
    friend class UnreadController;
    void assign(int count, QDateTime firstUnreadAt);

    const QString m_channelId;
    int m_count = 0;
    QDateTime m_firstUnreadAt;
};

// Unread messages per channel (`unreadProvider`) and the send time of the
// first of them (`unreadBoundaryProvider`), counted from the server's
// "Message" events since the channel was last marked read. Memory only.
//
// The open channel, the user's own messages, blocked authors and channels
// whose notification level leaves the message out are not counted.
class UnreadController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")

public:
    // What the counter reads of the rest of the session, at each message.
    // Ids are text; the empty text stands for none.
    struct Inputs
    {
        // The open channel (`selectedChannelIdProvider`).
        std::function<QString()> selectedChannelId;
        // The signed-in user's id; when not given, read from the session.
        std::function<QString()> signedInUserId;
        // The space of a channel as the snapshot's channels know it; none for
        // a direct message or an unknown channel.
        std::function<QString(const QString &channelId)> channelSpaceId;
        // The notification settings' verdict (countUnread); counts when not
        // given.
        std::function<bool(const QString &channelId, bool mentioned, const QString &spaceId)>
            countUnread;
        // Whether the user is in `blockedUsersProvider`.
        std::function<bool(const QString &userId)> isBlocked;
    };

    // Listens to the session's events from now on.
    UnreadController(AppState &appState, Inputs inputs, QObject *parent = nullptr);

    // Channel id → count (at least 1); a channel with nothing unread has no
    // entry.
    const QMap<QString, int> &counts() const { return m_counts; }
    // Channel id → send time of the first message counted since the last
    // mark-read.
    const QMap<QString, QDateTime> &boundaries() const { return m_boundaries; }

    // The channel's count; 0 when it has none.
    int count(const QString &channelId) const { return m_counts.value(channelId); }
    // The channel's first-unread time, if one was recorded.
    std::optional<QDateTime> boundary(const QString &channelId) const;

    // The channel's unread state as views bind to it; it changes with the
    // channel only.
    Q_INVOKABLE zuvo::ChannelUnread *forChannel(const QString &channelId);

    // Forgets the channel's count and first-unread time, publishing both
    // maps; publishes nothing when it has neither.
    Q_INVOKABLE void markRead(const QString &channelId);

Q_SIGNALS:
    void stateChanged();
    void unreadBoundaryChanged();

private:
    void onMessage(const StoatMessage &message);
    void publishCounts(QMap<QString, int> counts);
    void publishBoundaries(QMap<QString, QDateTime> boundaries);
    void updateEntry(const QString &channelId);

    Inputs m_inputs;
    QMap<QString, int> m_counts;
    QMap<QString, QDateTime> m_boundaries;
    KeyedObjects<ChannelUnread> m_entries;
};

} // namespace zuvo
