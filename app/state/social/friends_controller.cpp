/*
 * Keeps the map of user id to relationship and what is derived from it. Session changes,
 * relationship events, wipes and answered server calls each prepare a new map and pass it to
 * publish(), the one place that replaces it, recomputes the blocked list and refreshes the objects
 * handed out to views. The server operations are coroutines that hold a QPointer to the
 * controller, since it may be destroyed while they wait.
 */
#include "state/social/friends_controller.h"

#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QPointer>

namespace zuvo {

namespace relationships {

// The match is exact and case-sensitive: "Friend" is known, "friend" is not.
bool isKnown(const QString &value)
{
    return value == friendValue || value == incoming || value == outgoing || value == blocked
        || value == blockedOther;
}

bool isBlocking(const QString &value)
{
    return value == blocked || value == blockedOther;
}

} // namespace relationships

const QString FriendsController::blockFailedText = QStringLiteral("屏蔽失败，请重试");

FriendsController::FriendsController(AppState &appState, StoatClient &client, Inputs inputs,
                                     QObject *parent)
    : QObject(parent), m_client(client), m_inputs(std::move(inputs))
{
    AuthController *auth = appState.auth();
    // Inputs left out get defaults, because calling an empty std::function throws. With the
    // default lookups each user counts as unknown, and the default cache function drops what it is
    // given.
    if (!m_inputs.signedInUser)
        m_inputs.signedInUser = [auth] {
            return auth->state().user();
        };
    UserDirectory &users = m_inputs.users;
    if (!users.inSnapshot)
        users.inSnapshot = [](const QString &) {
            return false;
        };
    if (!users.inCache)
        users.inCache = [](const QString &) {
            return false;
        };
    if (!users.cache)
        users.cache = [](const StoatUser &) {
        };
    // Needs the defaults above in place, as it calls signedInUser at once.
    rebuild(m_inputs.signedInUser());
    connect(auth, &AuthController::stateChanged, this, &FriendsController::onSessionChanged);
    connect(appState.events(), &EventRouter::relationshipChanged, this,
            &FriendsController::onRelationship);
    connect(appState.events(), &EventRouter::usersWiped, this, &FriendsController::onWipe);
}

QStringList FriendsController::usersWith(const QString &relationship) const
{
    QStringList ids;
    for (const auto &[userId, value] : m_relationships) {
        if (value == relationship)
            ids.append(userId);
    }
    return ids;
}

void FriendsController::onSessionChanged()
{
    const std::optional<StoatUser> user = m_inputs.signedInUser();
    const QString userId = user ? user->id() : QString();
    const OrderedMap<QString> relations = user ? user->relations() : OrderedMap<QString>();
    // The same user with the same relations: a presence or status change,
    // or a record the map already reflects.
    if (userId == m_builtForUserId && relations.entries() == m_builtFromRelations)
        return;
    rebuild(user);
}

void FriendsController::rebuild(const std::optional<StoatUser> &user)
{
    // The record's relations are remembered unfiltered, including values the loop below drops;
    // otherwise a record with an unknown value would differ at every session change and force a
    // rebuild. Without a user both fields become empty and an empty map is published.
    m_builtForUserId = user ? user->id() : QString();
    m_builtFromRelations = user ? user->relations().entries() : QList<QPair<QString, QString>>();
    OrderedMap<QString> relationships;
    for (const auto &[userId, value] : m_builtFromRelations) {
        if (relationships::isKnown(value))
            relationships.insert(userId, value);
    }
    publish(std::move(relationships));
}

void FriendsController::onRelationship(const QString &userId, const QString &relationship,
                                       const std::optional<StoatUser> &user)
{
    OrderedMap<QString> next = m_relationships;
    if (relationships::isKnown(relationship)) {
        next.insert(userId, relationship);
        // A user met this way joins the cache, but never replaces what the
        // snapshot or the cache already hold.
        if (user && !m_inputs.users.inSnapshot(userId) && !m_inputs.users.inCache(userId))
            m_inputs.users.cache(*user);
    } else {
        // Any value outside the five ends the relationship, so the user leaves the map.
        next.remove(userId);
    }
    publish(std::move(next));
}

void FriendsController::onWipe(const QStringList &userIds)
{
    OrderedMap<QString> next = m_relationships;
    bool removed = false;
    // remove() stands left of the ||, so it runs for each id; the other way round, the first hit
    // would stop further removals.
    for (const QString &userId : userIds)
        removed = next.remove(userId) || removed;
    if (removed)
        publish(std::move(next));
}

QCoro::Task<bool> FriendsController::accept(QString userId)
{
    QPointer<FriendsController> self(this);
    std::optional<StoatUser> user;
    try {
        user = co_await m_client.acceptFriend(userId);
    } catch (...) {
        co_return false;
    }
    // The user in the server's answer carries the new relationship, so the map follows without
    // waiting for an event. If the controller is gone, the result is still true, because the
    // server took the request.
    if (self)
        applyLocal(*user);
    co_return true;
}

QCoro::Task<bool> FriendsController::remove(QString userId)
{
    QPointer<FriendsController> self(this);
    try {
        co_await m_client.removeFriend(userId);
    } catch (...) {
        co_return false;
    }
    // Checked after the wait, since an event may already have dropped the user; then there is
    // nothing to publish.
    if (self && m_relationships.contains(userId)) {
        OrderedMap<QString> next = m_relationships;
        next.remove(userId);
        publish(std::move(next));
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> FriendsController::block(QString userId)
{
    QPointer<FriendsController> self(this);
    std::optional<StoatUser> user;
    try {
        user = co_await m_client.blockUser(userId);
    } catch (...) {
        co_return blockFailedText;
    }
    if (self)
        applyLocal(*user);
    co_return std::nullopt;
}

QCoro::Task<bool> FriendsController::unblock(QString userId)
{
    QPointer<FriendsController> self(this);
    std::optional<StoatUser> user;
    try {
        user = co_await m_client.unblockUser(userId);
    } catch (...) {
        co_return false;
    }
    if (self)
        applyLocal(*user);
    co_return true;
}

QCoro::Task<void> FriendsController::ensureProfiles()
{
    QPointer<FriendsController> self(this);
    // Loops over a copy of the ids, because the map can be replaced during each wait. Users added
    // meanwhile are left to a later run.
    const QStringList userIds = m_relationships.keys();
    for (const QString &userId : userIds) {
        // Read afresh for every id: an earlier fetch may have cached it.
        if (m_inputs.users.inSnapshot(userId) || m_inputs.users.inCache(userId))
            continue;
        if (m_requested.contains(userId))
            continue;
        // Marked before the fetch, so an overlapping run skips it.
        m_requested.insert(userId);
        std::optional<StoatUser> user;
        try {
            user = co_await m_client.fetchUser(userId);
        } catch (...) {
            // Not asked again.
        }
        // Must come before m_inputs is touched again, as that belongs to the controller.
        if (!self)
            co_return;
        if (user)
            m_inputs.users.cache(*user);
    }
}

void FriendsController::applyLocal(const StoatUser &user)
{
    OrderedMap<QString> next = m_relationships;
    if (relationships::isKnown(user.relationship()))
        next.insert(user.id(), user.relationship());
    else
        next.remove(user.id());
    publish(std::move(next));
    // Unlike onRelationship(), this overwrites a cached copy with the server's answer; only a
    // snapshot user is left alone.
    if (!m_inputs.users.inSnapshot(user.id()))
        m_inputs.users.cache(user);
}

void FriendsController::publish(OrderedMap<QString> relationships)
{
    // Set first, because relationship() and usersWith() read it below, and slots of the signals
    // may too.
    m_relationships = std::move(relationships);
    QStringList blocked;
    for (const auto &[userId, value] : m_relationships) {
        if (relationships::isBlocking(value))
            blocked.append(userId);
    }
    const bool blockedChanged = blocked != m_blocked;
    // Stored before either signal, so a slot sees a map and a blocked list that agree.
    m_blocked = std::move(blocked);
    Q_EMIT stateChanged();
    if (blockedChanged)
        Q_EMIT blockedUsersChanged();
    // Each object's assign() emits only on a real change. When a user goes from "Friend" to
    // "Blocked", that user's entry and those two groups signal, if they were handed out; the
    // others stay silent.
    m_userEntries.forEach([this](const QString &userId, RelationshipEntry *entry) {
        entry->assign(relationship(userId));
    });
    m_groups.forEach([this](const QString &value, RelationshipGroup *group) {
        group->assign(usersWith(value));
    });
}

RelationshipEntry *FriendsController::forUser(const QString &userId)
{
    return m_userEntries.obtain(userId, [&] {
        auto *entry = new RelationshipEntry(userId);
        // Filled on creation, since publish() would not reach the entry until the next change of
        // the map.
        entry->assign(relationship(userId));
        return entry;
    });
}

RelationshipGroup *FriendsController::withRelationship(const QString &value)
{
    return m_groups.obtain(value, [&] {
        auto *group = new RelationshipGroup(value);
        group->assign(usersWith(value));
        return group;
    });
}

void RelationshipEntry::assign(QString relationship)
{
    if (relationship == m_relationship)
        return;
    m_relationship = std::move(relationship);
    Q_EMIT changed();
}

void RelationshipGroup::assign(QStringList userIds)
{
    if (userIds == m_userIds)
        return;
    m_userIds = std::move(userIds);
    Q_EMIT changed();
}

void FriendsController::ensureFriendProfiles()
{
    fireAndForget(ensureProfiles());
}

} // namespace zuvo
