#include "state/ready/ready_snapshot.h"

#include "core/models/json_reader.h"

#include <QHash>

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
    ReadySnapshot snapshot;
    takeObjects(data.users, [&](JsonObjectPtr object) {
        const QString id = idOf(*object);
        snapshot.m_users.insert(id, std::move(object));
    });
    takeObjects(data.servers, [&](JsonObjectPtr object) {
        const QString id = idOf(*object);
        snapshot.m_servers.insert(id, std::move(object));
    });
    takeObjects(data.channels, [&](JsonObjectPtr object) {
        const QString id = idOf(*object);
        snapshot.m_channels.insert(id, std::move(object));
    });
    // Members come grouped by space: the per-space index is gathered in a
    // plain hash first and stored once per space.
    QHash<QString, UserIds> spaceMembers;
    QList<QString> spaceOrder;
    takeObjects(data.members, [&](JsonObjectPtr object) {
        const MemberId id = memberIdOf(*object);
        if (!snapshot.m_members.insert(id.key(), std::move(object)))
            return;
        auto space = spaceMembers.find(id.serverId);
        if (space == spaceMembers.end()) {
            space = spaceMembers.insert(id.serverId, UserIds());
            spaceOrder.append(id.serverId);
        }
        space->insert(id.userId, true);
    });
    for (const QString &serverId : std::as_const(spaceOrder))
        snapshot.m_spaceMembers.insert(serverId, spaceMembers.take(serverId));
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
