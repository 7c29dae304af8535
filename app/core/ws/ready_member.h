#pragma once

#include "core/ws/member_key.h"

#include <QtGlobal>
#include <boost/json/object.hpp>
#include <memory>

namespace zuvo {

// One JSON object of a Ready, shared by every snapshot that holds it and
// never changed once it is there (a writer puts a changed copy in its
// place).
using JsonObjectPtr = std::shared_ptr<const boost::json::object>;

// "_id"."server" and "_id"."user" of a member as text; empty when missing.
MemberKey memberKeyOf(const boost::json::object &member);

// A member's JSON. A large account's Ready has a hundred thousand members
// and the client reads a few hundred of them, so a member read from a frame
// keeps the frame's text of it, usually less its "_id" (its key gives that
// back), and is parsed each time something reads it. A member made or
// changed here holds its object. Copies share everything.
class MemberJson
{
public:
    MemberJson() = default;
    explicit MemberJson(JsonObjectPtr object);
    // `size` bytes at `text` are the member's JSON object as sent, or, with
    // `withoutId`, that object less its leading "_id" member, which must
    // then have been exactly {"server": key.serverId, "user": key.userId}.
    MemberJson(std::shared_ptr<const char> text, quint32 size, bool withoutId);

    // The member under `key` (the one it was stored under); null when there
    // is none or its text does not parse.
    JsonObjectPtr object(const MemberKey &key) const;

    // The same for copies of one value, different for any two values alive
    // at the same time.
    const void *identity() const { return m_data.get(); }
    bool isSameAs(const MemberJson &other) const { return m_data == other.m_data; }
    // Whether no other value holds what this one does; never for a member
    // read from a frame, which shares the frame's text with the others.
    bool isOnlyHolder() const { return m_data.use_count() == 1; }
    // Whether the two read the same object under `key`.
    static bool equal(const MemberJson &a, const MemberJson &b, const MemberKey &key);

private:
    enum class Form : quint8 { object, text, textWithoutId };

    std::shared_ptr<const void> m_data;
    quint32 m_size = 0;
    Form m_form = Form::object;
};

// A member as a Ready lists it: its key and its JSON.
struct ReadyMember
{
    ReadyMember() = default;
    ReadyMember(MemberKey key, MemberJson json) : key(std::move(key)), json(std::move(json)) { }
    // A member made in memory, under its own "_id".
    ReadyMember(boost::json::object object);

    JsonObjectPtr object() const { return json.object(key); }

    MemberKey key;
    MemberJson json;

    friend bool operator==(const ReadyMember &a, const ReadyMember &b)
    {
        return a.key == b.key && MemberJson::equal(a.json, b.json, a.key);
    }
    friend bool operator==(const ReadyMember &member, const boost::json::object &object)
    {
        const JsonObjectPtr own = member.object();
        return own && *own == object;
    }
};

} // namespace zuvo
