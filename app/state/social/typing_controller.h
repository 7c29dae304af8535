#pragma once

#include "core/models/ordered_map.h"
#include "state/keyed_objects.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <chrono>
#include <functional>

namespace zuvo {

class AppState;

// Who is typing in one channel now, for views that show it.
class ChannelTyping : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by TypingController")
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    // In the order they first started typing.
    Q_PROPERTY(QStringList userIds READ userIds NOTIFY changed)

public:
    explicit ChannelTyping(QString channelId) : m_channelId(std::move(channelId)) { }

    const QString &channelId() const { return m_channelId; }
    const QStringList &userIds() const { return m_userIds; }

Q_SIGNALS:
    void changed();

private:
    friend class TypingController;
    void assign(QStringList userIds);

    const QString m_channelId;
    QStringList m_userIds;
};

// Who is typing in which channel and until when (`typingProvider`), from the
// server's typing and message events. Memory only.
//
// An expired mark stays in the map until an event removes it;
// `activeTypers` leaves it out when read, and one timer, set for the next
// expiry, tells the channels' objects when a mark ends.
class TypingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")

public:
    using Clock = std::function<QDateTime()>;
    // User id → expiry, in the order the users first started typing.
    using Marks = OrderedMap<QDateTime>;

    // How long one start-typing notice lasts.
    static constexpr std::chrono::seconds markValidity { 6 };

    // Listens to the session's events from now on. `clock` gives the
    // current time (the system's when not given).
    explicit TypingController(AppState &appState, Clock clock = {}, QObject *parent = nullptr);

    // Channel id → marks.
    const QHash<QString, Marks> &marks() const { return m_marks; }

    // The users of the channel whose mark lies after the current time, in
    // the order they first started typing there.
    QStringList activeTypers(const QString &channelId) const;

    // The channel's active typers as views bind to them.
    Q_INVOKABLE zuvo::ChannelTyping *forChannel(const QString &channelId);

    // Brings every channel object up to the current time and sets the
    // timer for the next expiry. The timer calls it.
    void expireMarks();

Q_SIGNALS:
    void stateChanged();

private:
    void setMark(const QString &channelId, const QString &userId, bool typing);
    void scheduleExpiry();

    Clock m_clock;
    QHash<QString, Marks> m_marks;
    KeyedObjects<ChannelTyping> m_entries;
    QTimer m_expiry;
};

} // namespace zuvo
