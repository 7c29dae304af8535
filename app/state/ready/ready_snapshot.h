#pragma once

#include "core/ws/event_client.h"
#include "core/ws/member_key.h"
#include "core/ws/ready_member.h"
#include "state/ready/keyed_map.h"

#include <QMetaType>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// The Ready snapshot as the session keeps it: the server's objects as sent,
// held by identity in maps that share their storage with every other
// version, so that one event makes a new snapshot at the cost of the
// entries it touches. A value: copies are cheap and independent, and a
// published snapshot is never changed (writers change their own copy).
//
// Identity is the text form of "_id" (members: "_id"."server" and
// "_id"."user"). An id sent twice keeps the place of its first object and
// the content of its last. Members are kept as MemberJson: read when asked.
class ReadySnapshot
{
public:
    using Objects = KeyedMap<JsonObjectPtr>;
    using Members = KeyedMap<MemberJson, MemberKey>;
    using UserIds = KeyedMap<bool>;

    ReadySnapshot() = default;

    static ReadySnapshot fromReadyData(ReadyData data);
    // The four lists in snapshot order (the wire and cache form).
    ReadyData toReadyData() const;

    const Objects &users() const { return m_users; }
    const Objects &servers() const { return m_servers; }
    const Objects &channels() const { return m_channels; }
    const Members &members() const { return m_members; }
    // Space id -> the user ids of its members, in member order.
    const KeyedMap<UserIds> &spaceMembers() const { return m_spaceMembers; }

    const boost::json::object *user(const QString &id) const { return object(m_users, id); }
    const boost::json::object *server(const QString &id) const { return object(m_servers, id); }
    const boost::json::object *channel(const QString &id) const { return object(m_channels, id); }
    bool hasMember(const QString &serverId, const QString &userId) const
    {
        return m_members.find(memberKey(serverId, userId)) != nullptr;
    }
    // Read from its text on each call when it has not changed since the Ready.
    JsonObjectPtr member(const QString &serverId, const QString &userId) const;

    // Writes change this copy only.
    void setUser(const QString &id, JsonObjectPtr object) { m_users.insert(id, std::move(object)); }
    bool removeUser(const QString &id) { return m_users.remove(id); }
    void setServer(const QString &id, JsonObjectPtr object)
    {
        m_servers.insert(id, std::move(object));
    }
    bool removeServer(const QString &id) { return m_servers.remove(id); }
    void setChannel(const QString &id, JsonObjectPtr object)
    {
        m_channels.insert(id, std::move(object));
    }
    bool removeChannel(const QString &id) { return m_channels.remove(id); }
    // The member goes under its own "_id"; true when the key is new.
    bool setMember(JsonObjectPtr member);
    bool removeMember(const QString &serverId, const QString &userId);

    // "_id" as text; empty when missing.
    static QString idOf(const boost::json::object &object);
    using MemberId = MemberKey;
    static MemberKey memberKey(const QString &serverId, const QString &userId)
    {
        return MemberKey { serverId, userId };
    }

    // Same objects in the same order.
    friend bool operator==(const ReadySnapshot &a, const ReadySnapshot &b);
    // Holds what the lists hold, in their order (an id sent twice counts
    // once, as above).
    friend bool operator==(const ReadySnapshot &snapshot, const ReadyData &data)
    {
        return snapshot == fromReadyData(data);
    }

private:
    template<typename Map, typename Key>
    static const boost::json::object *object(const Map &objects, const Key &id)
    {
        const JsonObjectPtr *found = objects.find(id);
        return found ? found->get() : nullptr;
    }

    Objects m_users;
    Objects m_servers;
    Objects m_channels;
    Members m_members;
    KeyedMap<UserIds> m_spaceMembers;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::ReadySnapshot)
