/*
 * Turns Ready snapshots into typed maps of users, channels, servers and members, and keeps per-key
 * entries for channel lists, member ids and permissions that follow those maps. A whole snapshot
 * goes through derive() and replace(), an edit through publish(), which rereads only the keys it
 * names. Both paths first store the snapshot, then update the maps, then recompute the entries
 * that exist, and emit signals last, so a listener finds the new state everywhere. A cache of
 * users lies beneath the snapshot's users, and the two together form m_allUsers. Unchanged values
 * and maps are reused, which keeps comparisons cheap and avoids needless signals.
 */
#include "state/derived/derived_state.h"

#include "core/async/worker.h"
#include "core/models/text_pool.h"
#include "core/permissions/channel_permissions.h"
#include "state/derived/member_display.h"

#include <exception>

namespace zuvo {

// Collects what changed during one update, so that emitPending() can signal it after all maps and
// entries are up to date. The pointers are to entries owned by the state.
struct DerivedState::Pending
{
    bool users = false;
    bool channels = false;
    bool servers = false;
    bool members = false;
    bool userCache = false;
    bool allUsers = false;
    QList<ServerChannelsEntry *> serverChannels;
    QList<MemberIdsEntry *> memberIds;
    QList<PermissionsEntry *> permissions;
};

namespace {

// The value object of one server object; none when it does not read (such
// an object is left out of the derived maps).
// With a pool, the ids of the models that read through one share it.
template<typename Model>
std::optional<Model> read(const boost::json::object &object, TextPool *pool = nullptr)
{
    // One unreadable object must not cost the whole snapshot, so its exception ends here. The
    // requires check picks the overload with a pool where the model has one.
    try {
        if constexpr (requires { Model::fromJson(object, pool); })
            return Model::fromJson(object, pool);
        else
            return Model::fromJson(object);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The comparison is by position, so the same entries in another order count as different. The size
// check also keeps the right iterator from running past its end.
template<typename Model> bool sameEntries(const KeyedMap<Model> &a, const KeyedMap<Model> &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (left.key() != right.key() || !left.value().isSameAs(right.value()))
            return false;
    }
    return true;
}

// The map of `objects` in their order. The value object of an object equal
// to the previous snapshot's object under the same key is taken from
// `before`, so unchanged entries keep their identity.
template<typename Model>
KeyedMap<Model> freshMap(const ReadySnapshot::Objects *objects,
                         const ReadySnapshot::Objects *previous, const KeyedMap<Model> &before,
                         TextPool &pool)
{
    if (!objects)
        return {};
    return objects->mapValues<Model>(
        [&](const QString &key, const JsonObjectPtr &object) -> std::optional<Model> {
            // Reuse needs the old object and the old model under the same key. The pointers are
            // compared first, because a shared object needs no deep comparison; only distinct
            // objects are compared by content.
            if (previous) {
                const JsonObjectPtr *was = previous->find(key);
                const Model *model = before.find(key);
                if (was && model && (*was == object || **was == *object))
                    return *model;
            }
            return read<Model>(*object, &pool);
        });
}

// `fresh`, or `before` itself when it holds the same entries: a map that
// did not change stays the same map, so publishing can tell at once.
template<typename Model>
KeyedMap<Model> unlessSame(KeyedMap<Model> fresh, const KeyedMap<Model> &before)
{
    return sameEntries(fresh, before) ? before : fresh;
}

// Takes `fresh`, derived against a base (see derive()). A map the base
// shared with `map` and that did not change is `map` itself; anything else
// is a change. True when the map changed; the replaced one goes to
// `replaced`.
// The members are taken even when they read the same: they hold the new
// snapshot's objects, and the replaced ones go with the replaced snapshot.
bool assignMap(MemberMap &map, MemberMap fresh, MemberMap &replaced)
{
    // The comparison must come before the exchange, which moves from the fresh map. This overload
    // is chosen for MemberMap ahead of the template below.
    const bool same = fresh.isSameVersionAs(map);
    replaced = std::exchange(map, std::move(fresh));
    return !same;
}

template<typename Map> bool assignMap(Map &map, Map fresh, Map &replaced)
{
    // When nothing changed, `replaced` stays empty and the current map is left alone; the false
    // result suppresses the changed signal.
    if (fresh.isSharedWith(map))
        return false;
    replaced = std::exchange(map, std::move(fresh));
    return true;
}

// The cache with the snapshot's users over it.
UserMap mergedUsers(const UserMap &cache, const UserMap &users)
{
    // Snapshot values win over cached ones. A cache of A and B merged with snapshot users B and C
    // holds A, the snapshot's B, and C. Without a cache the users map itself is returned, so the
    // two stay shared.
    if (cache.isEmpty())
        return users;
    UserMap all = cache;
    for (auto it = users.begin(); it != users.end(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

// What an update did to a map: nothing, one key replaced, added or removed, or a rebuild after
// which the order may differ, so anything that copies the order has to be rebuilt too.
enum class EntryUpdate { none, entry, whole };

// Rereads one key of `map` from `objects`. An object that reads now and was
// not in the map goes last when that is its place in the snapshot's order;
// else the map is rebuilt around it (values of other keys are kept).
template<typename Model>
EntryUpdate updateEntry(KeyedMap<Model> &map, const QString &key,
                        const ReadySnapshot::Objects &objects)
{
    const JsonObjectPtr *object = objects.find(key);
    std::optional<Model> model = object ? read<Model>(**object) : std::nullopt;
    // An object that is gone and one that no longer reads are treated alike: the key leaves the
    // map.
    if (!model)
        return map.remove(key) ? EntryUpdate::entry : EntryUpdate::none;
    if (Model *present = map.findForWrite(key)) {
        *present = std::move(*model);
        return EntryUpdate::entry;
    }
    const QString *last = map.lastKey();
    // Compares places in the snapshot. With the map's last key at position 2, a new key at
    // position 3 is appended, while one at position 1 forces the rebuild below. A last key that
    // the snapshot no longer holds gives -1 and also leads to the rebuild.
    const qsizetype lastPosition = last ? objects.positionOf(*last) : -1;
    if (!last || (lastPosition >= 0 && lastPosition < objects.positionOf(key))) {
        map.insert(key, std::move(*model));
        return EntryUpdate::entry;
    }
    // The callback still reads the old map while the new one is being built; the assignment
    // happens only once mapValues has finished.
    map = objects.mapValues<Model>(
        [&](const QString &other, const JsonObjectPtr &otherObject) -> std::optional<Model> {
            if (other == key)
                return model;
            if (const Model *kept = map.find(other))
                return *kept;
            return read<Model>(*otherObject);
        });
    return EntryUpdate::whole;
}

template<typename Entry>
void removeFrom(QHash<QString, QList<Entry *>> &index, const QString &key, Entry *entry)
{
    // A key whose list becomes empty is erased, so the index holds no leftovers of channels or
    // spaces that no entry refers to.
    auto it = index.find(key);
    if (it == index.end())
        return;
    it->removeAll(entry);
    if (it->isEmpty())
        index.erase(it);
}

} // namespace

DerivedState::DerivedState(QObject *parent) : QObject(parent) { }

DerivedState::~DerivedState() = default;

void DerivedState::setReady(std::optional<ReadySnapshot> snapshot)
{
    if (snapshot) {
        Maps maps = derive(*snapshot, base());
        replace(std::move(snapshot), std::move(maps));
        return;
    }
    // Without a snapshot the maps become empty, but the user cache survives and alone forms
    // allUsers, so cached users can still be looked up.
    Maps none;
    none.userCache = m_userCache;
    none.allUsers = m_userCache;
    replace(std::nullopt, std::move(none));
}

DerivedState::Base DerivedState::base() const
{
    return Base { m_ready,
                  Maps { m_users, m_channels, m_servers, m_members, m_allUsers, m_userCache } };
}

// Works from its arguments alone and leaves this object's state untouched, so the result can be
// computed first and handed to setReady() later. The base must hold the maps that belong to its
// snapshot, because freshMap() matches old objects with old models by key.
DerivedState::Maps DerivedState::derive(const ReadySnapshot &next, const Base &base)
{
    const ReadySnapshot *before = base.ready ? &*base.ready : nullptr;
    // The snapshot's objects outlive the pool.
    TextPool pool;
    Maps maps;
    maps.users = unlessSame(
        freshMap(&next.users(), before ? &before->users() : nullptr, base.maps.users, pool),
        base.maps.users);
    maps.channels = unlessSame(freshMap(&next.channels(), before ? &before->channels() : nullptr,
                                        base.maps.channels, pool),
                               base.maps.channels);
    maps.servers = unlessSame(
        freshMap(&next.servers(), before ? &before->servers() : nullptr, base.maps.servers, pool),
        base.maps.servers);
    // If the member objects are shared with the base, its map is taken over as it is; otherwise a
    // new map is built with the old one at hand.
    maps.members = next.members().isSharedWith(base.maps.members.objects())
        ? base.maps.members
        : MemberMap(next.members(), &base.maps.members);
    maps.userCache = base.maps.userCache;
    maps.allUsers = unlessSame(mergedUsers(maps.userCache, maps.users), base.maps.allUsers);
    return maps;
}

void DerivedState::setReady(ReadySnapshot snapshot, Maps maps)
{
    replace(std::move(snapshot), std::move(maps));
}

void DerivedState::replace(std::optional<ReadySnapshot> snapshot, Maps maps)
{
    Base replaced;
    // The snapshot is stored before the entries are refreshed, because computeMemberIds() reads it
    // directly.
    replaced.ready = std::exchange(m_ready, std::move(snapshot));
    Pending pending;
    pending.users = assignMap(m_users, std::move(maps.users), replaced.maps.users);
    pending.channels = assignMap(m_channels, std::move(maps.channels), replaced.maps.channels);
    pending.servers = assignMap(m_servers, std::move(maps.servers), replaced.maps.servers);
    pending.members = assignMap(m_members, std::move(maps.members), replaced.maps.members);
    // The merged users fit only the cache they were derived from. If the cache was replaced
    // meanwhile, they are dropped and m_allUsers is merged again from the current cache, but only
    // when the users changed; otherwise setUserCache() has already brought it up to date.
    if (maps.userCache.isSharedWith(m_userCache)) {
        pending.allUsers = assignMap(m_allUsers, std::move(maps.allUsers), replaced.maps.allUsers);
    } else if (pending.users) {
        // The cache changed while the maps were derived.
        rebuildAllUsers(pending);
    }
    refreshAllFamilies(pending);
    // The old snapshot and maps were gathered in one value so that they can be handed over here
    // together, after the last use of them and before listeners run.
    releaseOnWorker(std::move(replaced));
    const ReadyChange change = ReadyChange::everything();
    emitPending(pending, &change);
}

void DerivedState::publish(const ReadyEdit &edit)
{
    // Updating by key needs maps that match a previous snapshot. Without one, or when the edit
    // replaces everything, the full derivation runs instead.
    if (!m_ready || edit.change().whole) {
        setReady(edit.snapshot());
        return;
    }
    m_ready = edit.snapshot();
    Pending pending;
    update(edit.change(), pending);
    refreshFamilies(edit.change(), pending);
    emitPending(pending, &edit.change());
}

void DerivedState::update(const ReadyChange &change, Pending &pending)
{
    const ReadySnapshot &now = *m_ready;
    // After one rebuild of m_users the order of m_allUsers can no longer be patched by key. The
    // remaining ids then skip updateAllUsers(), and one rebuild after the loop covers them all.
    bool allUsersStale = false;
    for (const QString &id : change.users) {
        const EntryUpdate update = updateEntry(m_users, id, now.users());
        if (update == EntryUpdate::none)
            continue;
        pending.users = true;
        if (update == EntryUpdate::whole)
            allUsersStale = true;
        else if (!allUsersStale)
            updateAllUsers(id, pending);
    }
    if (allUsersStale)
        rebuildAllUsers(pending);
    // For channels and servers it makes no difference whether an entry or the whole map changed,
    // since no merged map depends on their order.
    for (const QString &id : change.channels)
        pending.channels |= updateEntry(m_channels, id, now.channels()) != EntryUpdate::none;
    for (const QString &id : change.servers)
        pending.servers |= updateEntry(m_servers, id, now.servers()) != EntryUpdate::none;
    if (!change.members.isEmpty()) {
        m_members = m_members.edited(now.members());
        pending.members = true;
    }
}

void DerivedState::rebuildAllUsers(Pending &pending)
{
    if (m_userCache.isEmpty()) {
        // With no cache, m_allUsers is meant to be the same shared map as m_users. Key updates can
        // separate the two, and this joins them again.
        if (!m_allUsers.isSharedWith(m_users)) {
            m_allUsers = m_users;
            pending.allUsers = true;
        }
        return;
    }
    UserMap all = mergedUsers(m_userCache, m_users);
    if (sameEntries(all, m_allUsers))
        return;
    m_allUsers = std::move(all);
    pending.allUsers = true;
}

void DerivedState::updateAllUsers(const QString &id, Pending &pending)
{
    // Same precedence as in mergedUsers(): snapshot, then cache. A user who leaves the snapshot
    // but is cached falls back to the cached value; one found in neither is removed.
    if (const StoatUser *user = m_users.find(id))
        m_allUsers.insert(id, *user);
    else if (const StoatUser *cached = m_userCache.find(id))
        m_allUsers.insert(id, *cached);
    else
        m_allUsers.remove(id);
    pending.allUsers = true;
}

void DerivedState::setUserCache(UserMap cache)
{
    if (cache.isSharedWith(m_userCache))
        return;
    // A new cached user takes its place among the cached ones, before the
    // users only the snapshot holds: the order changes, so all is rebuilt.
    // Replaced values only replace their entries.
    QSet<QString> changed;
    bool keysChanged = false;
    // This has to run before the exchange, while both caches can still be asked for a key. A key
    // found in only one of them was added or removed.
    cache.forEachChange(m_userCache, [&](const QString &id) {
        changed.insert(id);
        if (!keysChanged && (!cache.contains(id) || !m_userCache.contains(id)))
            keysChanged = true;
    });
    const UserMap before = std::exchange(m_userCache, std::move(cache));
    Pending pending;
    pending.userCache = true;
    if (keysChanged) {
        rebuildAllUsers(pending);
    } else {
        for (const QString &id : std::as_const(changed)) {
            // A user in the snapshot hides the cached value, so a change there is not visible in
            // m_allUsers. Both find() calls succeed here, because keysChanged is false and each
            // changed id is therefore in both caches.
            if (!m_users.contains(id) && !m_userCache.find(id)->isSameAs(*before.find(id)))
                updateAllUsers(id, pending);
        }
    }
    emitPending(pending, nullptr);
}

void DerivedState::setSelectedServerId(std::optional<QString> id)
{
    if (id == m_selectedServerId)
        return;
    m_selectedServerId = std::move(id);
    emit selectedServerIdChanged();
}

void DerivedState::setSelectedChannelId(std::optional<QString> id)
{
    if (id == m_selectedChannelId)
        return;
    m_selectedChannelId = std::move(id);
    emit selectedChannelIdChanged();
}

void DerivedState::qmlSetSelectedServerId(const QString &id)
{
    // QML passes an empty string for "no selection"; the setter stores that as an empty optional.
    setSelectedServerId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void DerivedState::qmlSetSelectedChannelId(const QString &id)
{
    setSelectedChannelId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void DerivedState::setSelfId(std::optional<QString> id)
{
    if (id == m_selfId)
        return;
    m_selfId = std::move(id);
    Pending pending;
    // The own user id enters only into permissions, so the channel lists and member ids need no
    // refresh.
    refreshPermissionFamilies(pending);
    emitPending(pending, nullptr);
}

namespace {
// The entry of one key, made and computed on first use; the state owns it.
template<typename Entry, typename Compute>
Entry *entryFor(QHash<QString, Entry *> &entries, const QString &key, DerivedState *owner,
                Compute compute)
{
    // The reference into the hash stays valid during the computation, because the compute methods
    // write to the reverse indexes and not to the hash that holds the entry. A first computation
    // emits no signal, as the caller reads the result right away.
    Entry *&entry = entries[key];
    if (!entry) {
        entry = new Entry(key, owner);
        (owner->*compute)(entry);
    }
    return entry;
}
} // namespace

QVariant DerivedState::channelById(const QString &id) const
{
    const StoatChannel *channel = m_channels.find(id);
    return channel ? QVariant::fromValue(*channel) : QVariant();
}

ServerChannelsEntry *DerivedState::serverChannelsEntry(const QString &serverId)
{
    return entryFor(m_serverChannels, serverId, this, &DerivedState::computeServerChannels);
}

MemberIdsEntry *DerivedState::serverMemberIdsEntry(const QString &serverId)
{
    return entryFor(m_memberIds, serverId, this, &DerivedState::computeMemberIds);
}

PermissionsEntry *DerivedState::serverPermissionsEntry(const QString &serverId)
{
    return entryFor(m_serverPermissions, serverId, this, &DerivedState::computeServerPermissions);
}

PermissionsEntry *DerivedState::channelPermissionsEntry(const QString &channelId)
{
    return entryFor(m_channelPermissions, channelId, this,
                    &DerivedState::computeChannelPermissions);
}

QString DerivedState::displayName(const QString &serverId, const QString &userId) const
{
    return memberDisplayName(m_members, m_allUsers,
                             serverId.isEmpty() ? std::nullopt : std::optional<QString>(serverId),
                             userId);
}

// Returns an invalid QColor when no role colour applies.
QColor DerivedState::roleColor(const QString &serverId, const QString &userId) const
{
    return memberRoleColor(m_servers, m_members,
                           serverId.isEmpty() ? std::nullopt : std::optional<QString>(serverId),
                           userId)
        .value_or(QColor());
}

void DerivedState::refreshFamilies(const ReadyChange &change, Pending &pending)
{
    if (change.whole) {
        refreshAllFamilies(pending);
        return;
    }
    for (const QString &serverId : change.servers)
        refreshSpaceFamilies(serverId, pending);
    // Entries are looked up with value(), which gives null for a key nobody has asked for, so
    // refreshing never creates entries.
    for (const QString &channelId : change.channels) {
        if (PermissionsEntry *entry = m_channelPermissions.value(channelId);
            entry && computeChannelPermissions(entry))
            pending.permissions.append(entry);
        // A copy of the list is walked, because computeServerChannels() may edit m_listedBy during
        // the loop.
        const QList<ServerChannelsEntry *> listing = m_listedBy.value(channelId);
        for (ServerChannelsEntry *entry : listing) {
            if (computeServerChannels(entry))
                pending.serverChannels.append(entry);
        }
    }
    // Permissions are resolved for the own user only, so changes to other members are skipped. A
    // change to the own member can affect the space and each channel entry filed under it.
    if (m_selfId && !m_selfId->isEmpty()) {
        for (const MemberKey &key : change.members) {
            if (key.userId != *m_selfId)
                continue;
            const QString &serverId = key.serverId;
            if (PermissionsEntry *entry = m_serverPermissions.value(serverId);
                entry && computeServerPermissions(entry)) {
                pending.permissions.append(entry);
            }
            const QList<PermissionsEntry *> channels = m_channelPermissionsIn.value(serverId);
            for (PermissionsEntry *entry : channels) {
                if (computeChannelPermissions(entry))
                    pending.permissions.append(entry);
            }
        }
    }
    for (const QString &serverId : change.memberSpaces) {
        if (MemberIdsEntry *entry = m_memberIds.value(serverId); entry && computeMemberIds(entry))
            pending.memberIds.append(entry);
    }
}

void DerivedState::refreshAllFamilies(Pending &pending)
{
    for (ServerChannelsEntry *entry : std::as_const(m_serverChannels)) {
        if (computeServerChannels(entry))
            pending.serverChannels.append(entry);
    }
    for (MemberIdsEntry *entry : std::as_const(m_memberIds)) {
        if (computeMemberIds(entry))
            pending.memberIds.append(entry);
    }
    refreshPermissionFamilies(pending);
}

void DerivedState::refreshPermissionFamilies(Pending &pending)
{
    for (PermissionsEntry *entry : std::as_const(m_serverPermissions)) {
        if (computeServerPermissions(entry))
            pending.permissions.append(entry);
    }
    for (PermissionsEntry *entry : std::as_const(m_channelPermissions)) {
        if (computeChannelPermissions(entry))
            pending.permissions.append(entry);
    }
}

void DerivedState::refreshSpaceFamilies(const QString &serverId, Pending &pending)
{
    if (ServerChannelsEntry *entry = m_serverChannels.value(serverId);
        entry && computeServerChannels(entry))
        pending.serverChannels.append(entry);
    if (MemberIdsEntry *entry = m_memberIds.value(serverId); entry && computeMemberIds(entry))
        pending.memberIds.append(entry);
    if (PermissionsEntry *entry = m_serverPermissions.value(serverId);
        entry && computeServerPermissions(entry))
        pending.permissions.append(entry);
    // The copy is needed because computeChannelPermissions() takes an entry out of this index when
    // its channel has moved to another space.
    const QList<PermissionsEntry *> channels = m_channelPermissionsIn.value(serverId);
    for (PermissionsEntry *entry : channels) {
        if (computeChannelPermissions(entry))
            pending.permissions.append(entry);
    }
}

// Emits the snapshot's signal first, then those of the maps, then those of the single entries.
// `change` is null when only the user cache or the own user id changed, and readyChanged is then
// left out.
void DerivedState::emitPending(const Pending &pending, const ReadyChange *change)
{
    if (change)
        emit readyChanged(*change);
    if (pending.users)
        emit usersChanged();
    if (pending.channels)
        emit channelsChanged();
    if (pending.servers)
        emit serversChanged();
    if (pending.members)
        emit membersChanged();
    if (pending.userCache)
        emit userCacheChanged();
    if (pending.allUsers)
        emit allUsersChanged();
    for (ServerChannelsEntry *entry : pending.serverChannels)
        emit entry->changed();
    for (MemberIdsEntry *entry : pending.memberIds)
        emit entry->changed();
    for (PermissionsEntry *entry : pending.permissions)
        emit entry->changed();
}

bool DerivedState::computeServerChannels(ServerChannelsEntry *entry)
{
    QList<StoatChannel> channels;
    QStringList listed;
    if (const StoatServer *space = m_servers.find(entry->serverId())) {
        listed = space->channelIds();
        channels.reserve(listed.size());
        // The channels keep the space's order, and ids without a known channel are left out. If a
        // space lists c1 and c2 but only c1 is known, the entry holds c1.
        for (const QString &channelId : listed) {
            if (const StoatChannel *channel = m_channels.find(channelId))
                channels.append(*channel);
        }
    }
    // The reverse index records every listed id, even one without a channel, so that a later
    // arrival of c2 finds this entry through m_listedBy. The contains() check keeps an id listed
    // twice from registering the entry twice.
    if (listed != entry->m_listed) {
        for (const QString &channelId : std::as_const(entry->m_listed))
            removeFrom(m_listedBy, channelId, entry);
        for (const QString &channelId : std::as_const(listed)) {
            QList<ServerChannelsEntry *> &listing = m_listedBy[channelId];
            if (!listing.contains(entry))
                listing.append(entry);
        }
        entry->m_listed = std::move(listed);
    }
    return entry->assign(std::move(channels));
}

bool DerivedState::computeMemberIds(MemberIdsEntry *entry)
{
    QStringList userIds;
    if (m_ready) {
        if (const ReadySnapshot::UserIds *ids = m_ready->spaceMembers().find(entry->serverId()))
            userIds = ids->keys();
    }
    if (const StoatServer *space = m_servers.find(entry->serverId())) {
        // The owner counts as a member even if the snapshot's list lacks them: members u1 and u2
        // with owner u3 give u1, u2, u3. An owner already listed is not repeated.
        const QString &owner = space->ownerId();
        if (!owner.isEmpty() && !userIds.contains(owner))
            userIds.append(owner);
    }
    return entry->assign(std::move(userIds));
}

// Dereferences m_selfId, so callers must have checked that it is set.
std::optional<StoatMember> DerivedState::selfMember(const QString &serverId) const
{
    if (const StoatMember *member = m_members.find(serverId, *m_selfId))
        return *member;
    return std::nullopt;
}

bool DerivedState::computeServerPermissions(PermissionsEntry *entry)
{
    const StoatServer *space = m_servers.find(entry->key());
    // Without the space or an own user id nothing can be resolved, and the entry says unknown
    // rather than granting or denying. A missing own member is passed on as an empty optional.
    if (!space || !m_selfId || m_selfId->isEmpty())
        return entry->assign(ChannelPermissionSet::unknown());
    return entry->assign(resolveServerPermissions(*m_selfId, selfMember(entry->key()), *space));
}

bool DerivedState::computeChannelPermissions(PermissionsEntry *entry)
{
    const StoatChannel *channel = m_channels.find(entry->key());
    const QString spaceId = channel ? channel->serverId().value_or(QString()) : QString();
    // Keeps m_channelPermissionsIn in step with the channel's space, since refreshes of a space
    // find their channel entries there. An entry moves from the old list to the new one; a missing
    // channel or one without a space is filed nowhere.
    if (spaceId != entry->m_spaceId) {
        if (!entry->m_spaceId.isEmpty())
            removeFrom(m_channelPermissionsIn, entry->m_spaceId, entry);
        if (!spaceId.isEmpty())
            m_channelPermissionsIn[spaceId].append(entry);
        entry->m_spaceId = spaceId;
    }
    const StoatServer *space
        = channel && channel->serverId() ? m_servers.find(*channel->serverId()) : nullptr;
    // A channel outside any known space also ends up as unknown.
    if (!space || !m_selfId || m_selfId->isEmpty())
        return entry->assign(ChannelPermissionSet::unknown());
    return entry->assign(
        resolveChannelPermissions(*channel, *m_selfId, selfMember(spaceId), *space));
}

} // namespace zuvo
