/*
 * Extends the seeded world so that the space owned by the demo account has roles and a fuller
 * member list. It defines two roles, assigns one to each existing member except the owner, and
 * then adds the users who aren't members yet. The world is changed in place, so this belongs
 * before anything is built from it. If the account owns no space, the world stays as it was.
 */
#include "standin_demo_members.h"

#include <boost/json.hpp>
#include <string>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string textOf(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

json::object role(const char *name, const char *colour, int rank)
{
    return json::object { { "name", name },
                          { "colour", colour },
                          { "rank", rank },
                          { "permissions", json::object { { "a", 0 }, { "d", 0 } } } };
}

} // namespace

void addMemberDemo(DemoWorld &world, const QDateTime &now)
{
    const std::string self = world.selfId.toStdString();
    // Points into the world's list of spaces, so the roles set through it land there. It stays
    // valid because only the members grow below. With several owned spaces the last one is used.
    json::object *space = nullptr;
    for (json::object &candidate : world.servers) {
        if (textOf(candidate, "owner") == self)
            space = &candidate;
    }
    if (!space)
        return;
    const std::string spaceId = textOf(*space, "_id");
    // The first 18 characters of the space's id plus an 8-letter ending give 26, the length of a
    // ULID. The ending alone tells the two roles apart.
    const std::string lead = spaceId.substr(0, 18) + "ROLELEAD";
    const std::string reader = spaceId.substr(0, 18) + "ROLEREAD";
    (*space)["roles"] = json::object { { lead, role("组长", "#3F6BE8", 1) },
                                       { reader, role("书友", "#2E9E6A", 2) } };

    // The peer gets the lead role and anyone else the reader role, for existing and new members
    // alike.
    const auto roleOf = [&](const std::string &userId) -> json::array {
        return userId == world.peerId.toStdString() ? json::array { lead } : json::array { reader };
    };
    for (json::object &member : world.members) {
        const json::object &id = member.at("_id").as_object();
        const std::string userId = textOf(id, "user");
        // Members of other spaces keep their roles, and so does the owner's own entry here.
        if (textOf(id, "server") == spaceId && userId != self)
            member["roles"] = roleOf(userId);
    }
    // Everyone else joins too: the peer as the group's lead with a nickname
    // in it, the others as readers, one of them timed out for a day.
    for (const json::object &user : std::as_const(world.users)) {
        const std::string userId = textOf(user, "_id");
        // Starts out true for the demo account, so it is never added, whatever the member list
        // says.
        bool member = userId == self;
        for (const json::object &existing : std::as_const(world.members)) {
            const json::object &id = existing.at("_id").as_object();
            // Both halves of the id must match, as a user has a separate entry for each space.
            member = member || (textOf(id, "server") == spaceId && textOf(id, "user") == userId);
        }
        if (member)
            continue;
        json::object entry { { "_id", json::object { { "server", spaceId }, { "user", userId } } },
                             { "joined_at", "2024-04-01T08:00:00.000Z" },
                             { "roles", roleOf(userId) } };
        // Reached only for users who weren't members before. With a now of 10:00 UTC on 1 May, the
        // timeout ends at 10:00 UTC on 2 May, written with milliseconds and a Z.
        if (userId == world.peerId.toStdString())
            entry["nickname"] = "小雨";
        else
            entry["timeout"] = now.addDays(1).toUTC().toString(Qt::ISODateWithMs).toStdString();
        // The search through the members has finished for this user, so growing the list here
        // doesn't disturb it, and the outer loop walks the users instead.
        world.members.append(std::move(entry));
    }
}

} // namespace zuvo::testing
