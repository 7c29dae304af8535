#pragma once

#include "core/ws/event_client.h"
#include "state/ready/keyed_map.h"

#include <QMetaType>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// One object of the snapshot. Objects are never changed once they are in a
// snapshot; a writer puts a changed copy in their place.
using JsonObjectPtr = std::shared_ptr<const boost::json::object>;

// The Ready snapshot as the session keeps it: the server's objects as sent,
// held by identity in maps that share their storage with every other
// version, so that one event makes a new snapshot at the cost of the
// entries it touches. A value: copies are cheap and independent, and a
// published snapshot is never changed (writers change their own copy).
//
// Identity is the text form of "_id" (members: "_id"."server" and
// "_id"."user"). An id sent twice keeps the place of its first object and
// the content of its last.
class ReadySnapshot
{
public:
    using Objects = KeyedMap<JsonObjectPtr>;
    using UserIds = KeyedMap<bool>;

    ReadySnapshot() = default;

    static ReadySnapshot fromReadyData(ReadyData data);
    // The four lists in snapshot order (the wire and cache form).
    ReadyData toReadyData() const;

    const Objects &users() const { return m_users; }
    const Objects &servers() const { return m_servers; }
    const Objects &channels() const { return m_channels; }
    // Keyed memberKey(space id, user id).
    const Objects &members() const { return m_members; }
    // Space id -> the user ids of its members, in member order.
    const KeyedMap<UserIds> &spaceMembers() const { return m_spaceMembers; }

    const boost::json::object *user(const QString &id) const { return object(m_users, id); }
    const boost::json::object *server(const QString &id) const { return object(m_servers, id); }
    const boost::json::object *channel(const QString &id) const { return object(m_channels, id); }
    const boost::json::object *member(const QString &serverId, const QString &userId) const
    {
        return object(m_members, memberKey(serverId, userId));
    }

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
    struct MemberId
    {
        QString serverId;
        QString userId;
        QString key() const { return memberKey(serverId, userId); }
    };
    // "_id"."server" and "_id"."user" as text; empty when missing.
    static MemberId memberIdOf(const boost::json::object &member);
    // The key of the pair of ids. Its first two units hold the space id's
    // length, so no two pairs share a key whatever characters the ids hold.
    // Ids as the server makes them are ASCII: then two of their characters
    // share one unit, which halves the key (a large account holds a hundred
    // thousand of them); the first unit's top bit tells the two forms apart.
    static QString memberKey(const QString &serverId, const QString &userId)
    {
        const auto length = quint32(serverId.size());
        const qsizetype total = serverId.size() + userId.size();
        if (length >= packedLengthLimit || !isAscii(serverId) || !isAscii(userId)) {
            QString key;
            key.reserve(2 + total);
            key.append(QChar(char16_t(length >> 16)));
            key.append(QChar(char16_t(length & 0xFFFFu)));
            key.append(serverId);
            key.append(userId);
            return key;
        }
        const bool odd = total % 2 != 0;
        QString key(2 + (total + 1) / 2, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(key.data());
        out[0] = char16_t(packedForm | (odd ? packedOdd : 0u) | (length >> 16));
        out[1] = char16_t(length & 0xFFFFu);
        const auto unit = [&](qsizetype n) {
            return n < serverId.size() ? serverId[n].unicode()
                                       : userId[n - serverId.size()].unicode();
        };
        qsizetype n = 0;
        for (char16_t *pair = out + 2; n + 1 < total; n += 2)
            *pair++ = char16_t((unit(n) << 8) | unit(n + 1));
        if (odd)
            out[key.size() - 1] = char16_t(unit(n) << 8);
        return key;
    }
    // The pair back from a memberKey(); none for any other text.
    static std::optional<MemberId> memberIdOfKey(const QString &key)
    {
        if (key.size() < 2)
            return std::nullopt;
        const char16_t head = key.at(0).unicode();
        if (!(head & packedForm)) {
            const qsizetype length = (qsizetype(head) << 16) | key.at(1).unicode();
            if (length > key.size() - 2)
                return std::nullopt;
            return MemberId { key.mid(2, length), key.mid(2 + length) };
        }
        const qsizetype length = (qsizetype(head & (packedOdd - 1)) << 16) | key.at(1).unicode();
        const bool odd = head & packedOdd;
        const qsizetype total = (key.size() - 2) * 2 - (odd ? 1 : 0);
        if (total < 0 || length > total || (odd && (key.back().unicode() & 0xFFu)))
            return std::nullopt;
        MemberId id { QString(length, Qt::Uninitialized),
                      QString(total - length, Qt::Uninitialized) };
        char16_t *server = reinterpret_cast<char16_t *>(id.serverId.data());
        char16_t *user = reinterpret_cast<char16_t *>(id.userId.data());
        const char16_t *pairs = reinterpret_cast<const char16_t *>(key.constData()) + 2;
        for (qsizetype n = 0; n < total; ++n) {
            const char16_t unit = n % 2 == 0 ? pairs[n / 2] >> 8 : pairs[n / 2] & 0xFFu;
            if (unit >= 0x80)
                return std::nullopt;
            if (n < length)
                server[n] = unit;
            else
                user[n - length] = unit;
        }
        return id;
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
    // The packed form of a member key: the first unit's top bit, and the
    // next bit when the ids' characters add up to an odd number.
    static constexpr char16_t packedForm = 0x8000;
    static constexpr char16_t packedOdd = 0x4000;
    static constexpr quint32 packedLengthLimit = quint32(packedOdd) << 16;
    static bool isAscii(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                return false;
        }
        return true;
    }

    static const boost::json::object *object(const Objects &objects, const QString &id)
    {
        const JsonObjectPtr *found = objects.find(id);
        return found ? found->get() : nullptr;
    }

    Objects m_users;
    Objects m_servers;
    Objects m_channels;
    Objects m_members;
    KeyedMap<UserIds> m_spaceMembers;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::ReadySnapshot)
