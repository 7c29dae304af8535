#pragma once

#include "core/models/ordered_map.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <chrono>
#include <functional>

namespace zuvo {

class AppState;

// Who is typing in which channel and until when (`typingProvider`), from the
// server's typing and message events. Memory only.
//
// Marks are not swept by a timer: an expired mark stays until an event
// removes it, and `activeTypers` leaves it out when read.
class TypingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    // Channel id → (user id → expiry).
    Q_PROPERTY(QVariantMap state READ stateForViews NOTIFY stateChanged)

public:
    using Clock = std::function<QDateTime()>;
    // User id → expiry, in the order the users first started typing.
    using Marks = OrderedMap<QDateTime>;

    // How long one start-typing notice lasts.
    static constexpr std::chrono::seconds markValidity { 6 };

    // Listens to the session's events from now on. `clock` gives the
    // current time (the system's when not given).
    explicit TypingController(AppState &appState, Clock clock = {}, QObject *parent = nullptr);

    const QHash<QString, Marks> &marks() const { return m_marks; }

    // The users of the channel whose mark lies after the current time, in
    // the order they first started typing there.
    Q_INVOKABLE QStringList activeTypers(const QString &channelId) const;

Q_SIGNALS:
    void stateChanged();

private:
    void setMark(const QString &channelId, const QString &userId, bool typing);
    QVariantMap stateForViews() const;

    Clock m_clock;
    QHash<QString, Marks> m_marks;
};

} // namespace zuvo
