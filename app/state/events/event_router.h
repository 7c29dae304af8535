#pragma once

#include "core/models/stoat_message.h"
#include "core/models/stoat_user.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// A change the server made to a loaded message ("MessageUpdate"). Each
// member is set only when the event carries it.
struct MessageChange
{
    QString channelId;
    QString messageId;
    std::optional<QString> content;
    std::optional<StoatReactions> reactions;
    std::optional<bool> pinned;
};

// One user's reaction to a message.
struct Reaction
{
    QString channelId;
    QString messageId;
    QString emoji;
    QString userId;

    friend bool operator==(const Reaction &, const Reaction &) = default;
};

// Turns each frame of the event link into one typed signal, so that every
// consumer connects to what it needs and none reads "type" again. Frames of
// other types, and frames that lack what their signal carries, go nowhere.
// A consumer sees only what is routed after it connects.
//
// The chat server's published schema names some members differently from
// the older form; both are read.
class EventRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")

public:
    // The events that change the Ready snapshot; the event itself goes with
    // the kind, for the sync to read the rest.
    enum class SnapshotChange {
        spaceCreate, // "Server" or "ServerCreate"
        spaceUpdate,
        spaceDelete,
        channelCreate,
        channelUpdate,
        channelDelete,
        memberJoin,
        memberLeave,
        memberUpdate,
        roleUpdate,
        roleDelete,
        userUpdate,
        presence,
    };
    Q_ENUM(SnapshotChange)

    explicit EventRouter(QObject *parent = nullptr);

    void route(const boost::json::object &event);

Q_SIGNALS:
    // A new message of a channel.
    void messageReceived(const zuvo::StoatMessage &message);
    void messageChanged(const zuvo::MessageChange &change);
    void messageDeleted(const QString &channelId, const QString &messageId);
    void reactionAdded(const zuvo::Reaction &reaction);
    void reactionRemoved(const zuvo::Reaction &reaction);
    void typingStarted(const QString &channelId, const QString &userId);
    void typingStopped(const QString &channelId, const QString &userId);
    // The signed-in user's relationship to another user, as text (any value
    // the server sent), with the other user's profile when it reads as one.
    void relationshipChanged(const QString &userId, const QString &relationship,
                             const std::optional<zuvo::StoatUser> &user);
    // Users the platform removed.
    void usersWiped(const QStringList &userIds);
    // The server ended the session.
    void loggedOut();
    void snapshotEvent(zuvo::EventRouter::SnapshotChange kind, const boost::json::object &event);

private:
    void routeMessage(const boost::json::object &event);
    void routeMessageChange(const boost::json::object &event);
    void routeReaction(const boost::json::object &event, bool added);
    void routeTyping(const boost::json::object &event, bool started);
    void routeRelationship(const boost::json::object &event);
    void routeWipe(const boost::json::object &event);
};

} // namespace zuvo
