#pragma once

#include "core/models/ordered_map.h"
#include "core/models/stoat_user.h"
#include "state/keyed_objects.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

namespace zuvo {

class AppState;
class StoatClient;

// The relationship of the signed-in user to another user. Any other value
// the server sends means no relationship and is never stored.
namespace relationships {
inline const QString friendValue = QStringLiteral("Friend");
inline const QString incoming = QStringLiteral("Incoming"); // the other user sent a request
inline const QString outgoing = QStringLiteral("Outgoing"); // the signed-in user sent one
inline const QString blocked = QStringLiteral("Blocked"); // blocked by the signed-in user
inline const QString blockedOther = QStringLiteral("BlockedOther"); // blocked by the other user

bool isKnown(const QString &value);
bool isBlocking(const QString &value); // either side blocked
} // namespace relationships

// The users known outside the friends map: the snapshot's users
// (`usersProvider`) and the user cache (`userCacheProvider`), which the
// friends controller also writes.
struct UserDirectory
{
    std::function<bool(const QString &userId)> inSnapshot;
    std::function<bool(const QString &userId)> inCache;
    // Publishes a copy of the cache with the user, replacing a cached copy.
    std::function<void(const StoatUser &user)> cache;
};

// The signed-in user's relationship to one user, for views that show it.
class RelationshipEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by FriendsController")
    Q_PROPERTY(QString userId READ userId CONSTANT)
    // One of the five values, or the empty text for none.
    Q_PROPERTY(QString relationship READ relationship NOTIFY changed)
    // Blocked by either side.
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)

public:
    explicit RelationshipEntry(QString userId) : m_userId(std::move(userId)) { }

    const QString &userId() const { return m_userId; }
    const QString &relationship() const { return m_relationship; }
    bool blocked() const { return relationships::isBlocking(m_relationship); }

Q_SIGNALS:
    void changed();

private:
    friend class FriendsController;
    void assign(QString relationship);

    const QString m_userId;
    QString m_relationship;
};

// The users at one relationship value, in map order, for the lists of the
// friends tab.
class RelationshipGroup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by FriendsController")
    Q_PROPERTY(QString relationship READ relationship CONSTANT)
    Q_PROPERTY(QStringList userIds READ userIds NOTIFY changed)

public:
    explicit RelationshipGroup(QString relationship) : m_relationship(std::move(relationship)) { }

    const QString &relationship() const { return m_relationship; }
    const QStringList &userIds() const { return m_userIds; }

Q_SIGNALS:
    void changed();

private:
    friend class FriendsController;
    void assign(QStringList userIds);

    const QString m_relationship;
    QStringList m_userIds;
};

// The signed-in user's relationships (`friendsProvider`): user id → one of
// the five relationship values, in the order they arrived, and the blocked
// users derived from it (`blockedUsersProvider`).
//
// The map is built from the signed-in user's record and then follows the
// server's relationship events and the user's own friend operations. A new
// record of the same user rebuilds it only when its relations differ from
// those it was last built from: a presence or status change copies the
// record with the same relations and must not undo what happened since.
class FriendsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    // Ids at "Blocked" or "BlockedOther", in map order.
    Q_PROPERTY(QStringList blockedUsers READ blockedUsers NOTIFY blockedUsersChanged)

public:
    struct Inputs
    {
        // The signed-in user's record; when not given, read from the session.
        std::function<std::optional<StoatUser>()> signedInUser;
        UserDirectory users;
    };

    // The answer of a block that failed.
    static const QString blockFailedText;

    // Builds the map from the signed-in user, then follows the session's
    // changes and events. Relationship operations go to the server through
    // `client`.
    FriendsController(AppState &appState, StoatClient &client, Inputs inputs,
                      QObject *parent = nullptr);

    const OrderedMap<QString> &relationships() const { return m_relationships; }
    const QStringList &blockedUsers() const { return m_blocked; }

    // The relationship to the user, or the empty text.
    QString relationship(const QString &userId) const { return m_relationships.value(userId); }
    // The users with the relationship, in map order.
    QStringList usersWith(const QString &relationship) const;
    bool isBlocked(const QString &userId) const { return m_blocked.contains(userId); }

    // The same as views bind to them: one user's relationship, and the
    // users at one relationship value.
    Q_INVOKABLE zuvo::RelationshipEntry *forUser(const QString &userId);
    Q_INVOKABLE zuvo::RelationshipGroup *withRelationship(const QString &relationship);

    // Sends or accepts a friend request; true when the server took it.
    QCoro::Task<bool> accept(QString userId);
    // Removes a friend or declines or cancels a request.
    QCoro::Task<bool> remove(QString userId);
    // None on success, else `blockFailedText`.
    QCoro::Task<std::optional<QString>> block(QString userId);
    QCoro::Task<bool> unblock(QString userId);
    // Fetches, one at a time, the related users known neither to the
    // snapshot nor to the cache. Each user is asked for at most once in the
    // controller's life, so a failure is not retried. Never fails.
    QCoro::Task<void> ensureProfiles();
    // The same, started from a screen without waiting.
    Q_INVOKABLE void ensureFriendProfiles();

    // Follows a change of the session state. Connected to the session
    // controller's change signal.
    void onSessionChanged();

Q_SIGNALS:
    void stateChanged();
    void blockedUsersChanged();

private:
    void onRelationship(const QString &userId, const QString &relationship,
                        const std::optional<StoatUser> &user);
    void onWipe(const QStringList &userIds);
    void rebuild(const std::optional<StoatUser> &user);
    void applyLocal(const StoatUser &user);
    void publish(OrderedMap<QString> relationships);

    StoatClient &m_client;
    Inputs m_inputs;
    OrderedMap<QString> m_relationships;
    QStringList m_blocked;
    KeyedObjects<RelationshipEntry> m_userEntries;
    KeyedObjects<RelationshipGroup> m_groups;
    // The record the map was last built from: its user and relations.
    QString m_builtForUserId;
    QList<QPair<QString, QString>> m_builtFromRelations;
    // Ids whose profile fetch ever started; never cleared.
    QSet<QString> m_requested;
};

} // namespace zuvo
