#include "state/ready/ready_snapshot.h"

#include "core/models/json_reader.h"

#include <QHash>

#include <vector>

namespace zuvo {

namespace {

// Moves the objects out when nobody else holds the list; deep copies
// otherwise, so the caller's list stays as it was.
template <typename Put>
void takeObjects(QList<boost::json::object> &list, Put put)
{
    if (list.isDetached()) {
        for (boost::json::object &object : list)
            put(std::make_shared<const boost::json::object>(std::move(object)));
    } else {
        for (const boost::json::object &object : std::as_const(list))
            put(std::make_shared<const boost::json::object>(object));
    }
}

QList<boost::json::object> objectsOf(const ReadySnapshot::Objects &objects)
{
    QList<boost::json::object> list;
    list.reserve(objects.size());
    for (const JsonObjectPtr &object : objects)
        list.append(*object);
    return list;
}

bool sameObjects(const ReadySnapshot::Objects &a, const ReadySnapshot::Objects &b)
{
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (left.key() != right.key() || (*left != *right && **left != **right))
            return false;
    }
    return true;
}

} // namespace

ReadySnapshot ReadySnapshot::fromReadyData(ReadyData data)
{
    // A whole frame is indexed in one go per map rather than key by key.
    const auto index = [](QList<boost::json::object> &list) {
        std::vector<QString> ids;
        std::vector<JsonObjectPtr> objects;
        ids.reserve(std::size_t(list.size()));
        objects.reserve(std::size_t(list.size()));
        takeObjects(list, [&](JsonObjectPtr object) {
            ids.push_back(idOf(*object));
            objects.push_back(std::move(object));
        });
        return Objects::fromEntries(std::move(ids), std::move(objects));
    };
    ReadySnapshot snapshot;
    snapshot.m_users = index(data.users);
    snapshot.m_servers = index(data.servers);
    snapshot.m_channels = index(data.channels);
    // Members come grouped by space: the per-space index is gathered in a
    // plain hash first and stored once per space.
    std::vector<QString> keys;
    std::vector<JsonObjectPtr> members;
    keys.reserve(std::size_t(data.members.size()));
    members.reserve(std::size_t(data.members.size()));
    QHash<QString, std::vector<QString>> spaceMembers;
    QList<QString> spaceOrder;
    takeObjects(data.members, [&](JsonObjectPtr object) {
        MemberId id = memberIdOf(*object);
        keys.push_back(id.key());
        members.push_back(std::move(object));
        auto space = spaceMembers.find(id.serverId);
        if (space == spaceMembers.end()) {
            space = spaceMembers.insert(id.serverId, {});
            spaceOrder.append(id.serverId);
        }
        space->push_back(std::move(id.userId));
    });
    snapshot.m_members = Objects::fromEntries(std::move(keys), std::move(members));
    std::vector<QString> spaceIds;
    std::vector<UserIds> userIds;
    spaceIds.reserve(std::size_t(spaceOrder.size()));
    userIds.reserve(std::size_t(spaceOrder.size()));
    for (const QString &serverId : std::as_const(spaceOrder)) {
        std::vector<QString> ids = spaceMembers.take(serverId);
        std::vector<bool> present(ids.size(), true);
        spaceIds.push_back(serverId);
        userIds.push_back(UserIds::fromEntries(std::move(ids), std::move(present)));
    }
    snapshot.m_spaceMembers = KeyedMap<UserIds>::fromEntries(std::move(spaceIds), std::move(userIds));
    return snapshot;
}

ReadyData ReadySnapshot::toReadyData() const
{
    ReadyData data;
    data.users = objectsOf(m_users);
    data.servers = objectsOf(m_servers);
    data.channels = objectsOf(m_channels);
    data.members = objectsOf(m_members);
    return data;
}

bool ReadySnapshot::setMember(JsonObjectPtr member)
{
    const MemberId id = memberIdOf(*member);
    const bool added = m_members.insert(id.key(), std::move(member));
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

ReadySnapshot::MemberId ReadySnapshot::memberIdOf(const boost::json::object &member)
{
    MemberId id;
    const boost::json::value *value = json::field(member, "_id");
    if (value && value->is_object()) {
        const boost::json::object &pair = value->get_object();
        if (const boost::json::value *server = json::field(pair, "server"))
            id.serverId = json::textOf(*server);
        if (const boost::json::value *user = json::field(pair, "user"))
            id.userId = json::textOf(*user);
    }
    return id;
}

bool operator==(const ReadySnapshot &a, const ReadySnapshot &b)
{
    return sameObjects(a.m_users, b.m_users) && sameObjects(a.m_servers, b.m_servers)
           && sameObjects(a.m_channels, b.m_channels) && sameObjects(a.m_members, b.m_members);
}

} // namespace zuvo
