/*
 * Builds a snapshot from the four lists of a frame, turns it back into lists, compares snapshots
 * and keeps the member index in step with the members. Loading fills parallel vectors of keys and
 * values and hands them to each map at once, while later member writes touch single entries. The
 * members and the index of user ids by space are two views of the same keys, so code that adds or
 * removes a member must update both.
 */
#include "state/ready/ready_snapshot.h"

#include "core/models/json_reader.h"

#include <QHash>
#include <vector>

namespace zuvo {

namespace {

// Moves the objects out when nobody else holds the list; deep copies
// otherwise, so the caller's list stays as it was. Moved objects go into one
// shared block that each pointer holds, instead of one heap block each (a
// large account has over a hundred thousand); the block goes with the last
// of them.
template<typename Put> void takeObjects(QList<boost::json::object> &list, Put put)
{
    if (list.isDetached()) {
        auto block = std::make_shared<std::vector<boost::json::object>>();
        block->reserve(std::size_t(list.size()));
        for (boost::json::object &object : list)
            block->push_back(std::move(object));
        // Pointers are handed out only once the block is full, because a growing vector could move
        // its objects. Each one points at a single element but shares ownership of the whole
        // block.
        for (const boost::json::object &object : *block)
            put(JsonObjectPtr(block, &object));
    } else {
        for (const boost::json::object &object : std::as_const(list))
            put(std::make_shared<const boost::json::object>(object));
    }
}

template<typename Map> QList<boost::json::object> objectsOf(const Map &objects)
{
    QList<boost::json::object> list;
    list.reserve(objects.size());
    // Each object is copied, as the stored ones are const and may be shared with other snapshots.
    // A null entry must not occur here, since it is dereferenced unchecked.
    for (const JsonObjectPtr &object : objects)
        list.append(*object);
    return list;
}

template<typename Map> bool sameObjects(const Map &a, const Map &b)
{
    if (a.size() != b.size())
        return false;
    // Equal sizes let one end check serve both iterators. Walking in step makes order count: a, b
    // differs from b, a. Two entries with the same pointer skip the deep comparison, so versions
    // that share most objects compare quickly.
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (left.key() != right.key() || (*left != *right && **left != **right))
            return false;
    }
    return true;
}

bool sameMembers(const ReadySnapshot::Members &a, const ReadySnapshot::Members &b)
{
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (left.key() != right.key() || !MemberJson::equal(*left, *right, left.key()))
            return false;
    }
    return true;
}

// The user ids of a frame's members by space, gathered in a plain table and
// indexed once per space. Members come grouped by space, so a member naming
// the space of the one before shares its id text instead of looking it up
// again.
class SpaceMembers
{
public:
    MemberKey add(const MemberKey &key)
    {
        // The empty check covers the first call, when m_last has no element to refer to. For the
        // keys (A, u1), (A, u2), (B, u1) only the first and third look up a position, leaving the
        // spaces A, B and the user lists {u1, u2}, {u1}. A space that returns later finds its old
        // position, so ungrouped input costs lookups but still lands in the right list.
        if (m_spaceIds.empty() || key.serverId != m_spaceIds[m_last])
            m_last = positionOf(key.serverId);
        MemberKey shared { m_spaceIds[m_last], key.userId };
        m_userIds[m_last].push_back(shared.userId);
        return shared;
    }

    // Moves the tables out, so the object is spent afterwards. Entry i of the user lists belongs
    // to space i, an order that both vectors must keep.
    KeyedMap<ReadySnapshot::UserIds> index() &&
    {
        std::vector<ReadySnapshot::UserIds> userIds;
        userIds.reserve(m_userIds.size());
        for (std::vector<QString> &ids : m_userIds) {
            std::vector<bool> present(ids.size(), true);
            userIds.push_back(
                ReadySnapshot::UserIds::fromEntries(std::move(ids), std::move(present)));
        }
        return KeyedMap<ReadySnapshot::UserIds>::fromEntries(std::move(m_spaceIds),
                                                             std::move(userIds));
    }

private:
    std::size_t positionOf(const QString &serverId)
    {
        auto found = m_positions.constFind(serverId);
        if (found != m_positions.constEnd())
            return *found;
        // The size before the append is the new position: with two spaces known, the third is
        // stored as 2, which is also what the last line returns.
        m_positions.insert(serverId, m_spaceIds.size());
        m_spaceIds.push_back(serverId);
        m_userIds.emplace_back();
        return m_spaceIds.size() - 1;
    }

    std::vector<QString> m_spaceIds;
    std::vector<std::vector<QString>> m_userIds;
    QHash<QString, std::size_t> m_positions;
    std::size_t m_last = 0;
};

} // namespace

// The data comes by value so that a caller who moves in its only copy has the objects moved on; a
// caller who keeps its lists pays for copies.
ReadySnapshot ReadySnapshot::fromReadyData(ReadyData data)
{
    // A whole frame is indexed in one go per map rather than key by key.
    const auto index = [](QList<boost::json::object> &list) {
        std::vector<QString> ids;
        std::vector<JsonObjectPtr> objects;
        ids.reserve(std::size_t(list.size()));
        objects.reserve(std::size_t(list.size()));
        takeObjects(list, [&](JsonObjectPtr object) {
            // The id must be read before the pointer is moved, and both vectors grow together so
            // that ids and objects match by position.
            ids.push_back(idOf(*object));
            objects.push_back(std::move(object));
        });
        return Objects::fromEntries(std::move(ids), std::move(objects));
    };
    ReadySnapshot snapshot;
    snapshot.m_users = index(data.users);
    snapshot.m_servers = index(data.servers);
    snapshot.m_channels = index(data.channels);
    std::vector<MemberKey> keys;
    std::vector<MemberJson> members;
    keys.reserve(std::size_t(data.members.size()));
    members.reserve(std::size_t(data.members.size()));
    SpaceMembers spaceMembers;
    // Moved out when nobody else holds the list, as above.
    if (data.members.isDetached()) {
        for (ReadyMember &member : data.members) {
            // The one call both records the user id for the index and returns the key for the
            // member map, so both are gathered in the same order.
            keys.push_back(spaceMembers.add(member.key));
            members.push_back(std::move(member.json));
        }
    } else {
        for (const ReadyMember &member : std::as_const(data.members)) {
            keys.push_back(spaceMembers.add(member.key));
            members.push_back(member.json);
        }
    }
    snapshot.m_members = Members::fromEntries(std::move(keys), std::move(members));
    snapshot.m_spaceMembers = std::move(spaceMembers).index();
    return snapshot;
}

ReadyData ReadySnapshot::toReadyData() const
{
    ReadyData data;
    data.users = objectsOf(m_users);
    data.servers = objectsOf(m_servers);
    data.channels = objectsOf(m_channels);
    data.members.reserve(m_members.size());
    for (auto member = m_members.begin(); member != m_members.end(); ++member)
        data.members.append(ReadyMember(member.key(), *member));
    return data;
}

JsonObjectPtr ReadySnapshot::member(const QString &serverId, const QString &userId) const
{
    const MemberKey key = memberKey(serverId, userId);
    const MemberJson *found = m_members.find(key);
    return found ? found->object(key) : nullptr;
}

bool ReadySnapshot::setMember(JsonObjectPtr member)
{
    const MemberId id = memberKeyOf(*member);
    const bool added = m_members.insert(id, MemberJson(std::move(member)));
    // Replacing a member leaves its key, and so the index, as it was. For the first member of a
    // space an empty set is inserted and then looked up again to get a writable pointer to the
    // stored one.
    if (added) {
        UserIds *userIds = m_spaceMembers.findForWrite(id.serverId);
        if (!userIds) {
            m_spaceMembers.insert(id.serverId, UserIds());
            userIds = m_spaceMembers.findForWrite(id.serverId);
        }
        userIds->insert(id.userId, true);
    }
    return added;
}

bool ReadySnapshot::removeMember(const QString &serverId, const QString &userId)
{
    if (!m_members.remove(memberKey(serverId, userId)))
        return false;
    if (UserIds *userIds = m_spaceMembers.findForWrite(serverId)) {
        userIds->remove(userId);
        // A space without members keeps no entry, just as a freshly loaded snapshot has none for
        // it. The pointer must not be used after this removal.
        if (userIds->isEmpty())
            m_spaceMembers.remove(serverId);
    }
    return true;
}

QString ReadySnapshot::idOf(const boost::json::object &object)
{
    const boost::json::value *id = json::field(object, "_id");
    return id ? json::textOf(*id) : QString();
}

bool operator==(const ReadySnapshot &a, const ReadySnapshot &b)
{
    // The index by space is left out because it is derived from the member keys, which are
    // compared.
    return sameObjects(a.m_users, b.m_users) && sameObjects(a.m_servers, b.m_servers)
        && sameObjects(a.m_channels, b.m_channels) && sameMembers(a.m_members, b.m_members);
}

} // namespace zuvo
