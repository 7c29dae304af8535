/*
 * Builds a synthetic chat account as one JSON text, with loop indices deciding each id, flag and
 * cross-reference. The id functions turn small integers into strings, and readyFrame calls them
 * both where an object is defined and where another refers to it, so the references match. Nothing
 * is random or kept between calls: the text is the same each time, and callers can name its
 * spaces, channels, roles and users by index.
 */
#include "large_account.h"

#include <boost/json.hpp>
#include <cstdio>

namespace json = boost::json;

namespace zuvo::largeAccount {

namespace {

// Five fixed characters, the kind letter and the number padded to 20 digits make 26 characters,
// which fit the buffer with their terminator. The letter keeps equal numbers of different kinds
// apart: space 7 and user 7 differ only there.
std::string ulid(char kind, int number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "01HZX%c%020d", kind, number);
    return buffer;
}

} // namespace

std::string spaceId(int space)
{
    return ulid('S', space);
}
std::string channelId(int space, int channel)
{
    // Numbers channels across all spaces: channelId(2, 3) is number 2 * 25 + 3 = 53. The channel
    // must stay below channelsPerSpace, since channelId(0, 25) would equal channelId(1, 0).
    return ulid('C', space * channelsPerSpace + channel);
}
std::string roleId(int space, int role)
{
    return ulid('R', space * rolesPerSpace + role);
}
std::string userId(int user)
{
    return ulid('U', user);
}
// Member 2 of space 1 is user 97 + 62 = 159. Within a space the members reach at most 499 * 31 =
// 15469 past the first, less than userCount, so no user appears there twice; users do recur
// between spaces.
int memberUser(int space, int member)
{
    return (space * 97 + member * 31) % userCount;
}

std::string readyFrame()
{
    json::object frame;
    frame["type"] = "Ready";

    json::array users;
    for (int u = 0; u < userCount; ++u) {
        json::object user;
        user["_id"] = userId(u);
        user["username"] = "user_" + std::to_string(u);
        user["discriminator"] = std::to_string(1000 + u % 9000);
        if (u % 3 == 0) {
            user["avatar"] = json::object { { "_id", ulid('A', u) },
                                            { "tag", "avatars" },
                                            { "filename", "avatar.png" },
                                            { "content_type", "image/png" },
                                            { "size", 20481 } };
        }
        user["relationship"] = u % 50 == 0 ? "Friend" : "None";
        user["online"] = u % 4 == 0;
        if (u % 5 == 0)
            user["status"] = json::object { { "text", "在线摸鱼中" }, { "presence", "Idle" } };
        users.push_back(std::move(user));
    }

    json::array servers;
    json::array channels;
    json::array members;
    for (int s = 0; s < spaceCount; ++s) {
        json::object server;
        server["_id"] = spaceId(s);
        server["owner"] = userId(memberUser(s, 0));
        server["name"] = "空间 " + std::to_string(s);
        server["description"] = "一个用于性能测试的空间";
        json::array channelIds;
        for (int c = 0; c < channelsPerSpace; ++c)
            channelIds.push_back(json::string(channelId(s, c)));
        server["channels"] = channelIds;
        json::array categories;
        // Five categories of five cover channels 0 to 24 once each. The fives are literals, so
        // they must change together with channelsPerSpace, or categories would miss channels or
        // name absent ones.
        for (int k = 0; k < 5; ++k) {
            json::array inCategory;
            for (int c = k * 5; c < k * 5 + 5; ++c)
                inCategory.push_back(json::string(channelId(s, c)));
            categories.push_back(json::object {
                { "id", ulid('K', s * 5 + k) }, { "title", "分类" }, { "channels", inCategory } });
        }
        server["categories"] = std::move(categories);
        json::object roles;
        for (int r = 0; r < rolesPerSpace; ++r) {
            roles[roleId(s, r)]
                = json::object { { "name", "角色 " + std::to_string(r) },
                                 { "permissions",
                                   json::object { { "a", 4194304 + r }, { "d", 0 } } },
                                 { "colour", "#3366FF" },
                                 { "hoist", r < 3 },
                                 { "rank", r } };
        }
        server["roles"] = std::move(roles);
        server["default_permissions"] = 4194304 + 1048576;
        servers.push_back(std::move(server));

        for (int c = 0; c < channelsPerSpace; ++c) {
            json::object channel;
            channel["channel_type"] = c % 5 == 4 ? "VoiceChannel" : "TextChannel";
            channel["_id"] = channelId(s, c);
            channel["server"] = spaceId(s);
            channel["name"] = "频道-" + std::to_string(c);
            channel["description"] = "频道说明";
            if (c % 3 == 0) {
                // Role 1 is also the role that every seventh member receives below, so these
                // overrides concern members who exist.
                channel["role_permissions"]
                    = json::object { { roleId(s, 1),
                                       json::object { { "a", 8388608 }, { "d", 0 } } } };
                channel["default_permissions"] = json::object { { "a", 0 }, { "d", 4194304 } };
            }
            channels.push_back(std::move(channel));
        }
        for (int m = 0; m < membersPerSpace; ++m) {
            json::object member;
            member["_id"]
                = json::object { { "server", spaceId(s) }, { "user", userId(memberUser(s, m)) } };
            member["joined_at"] = "2024-03-01T12:00:00.000Z";
            if (m % 4 == 0)
                member["nickname"] = "昵称" + std::to_string(m);
            json::array roles;
            // Member 1 ends up with no role, member 12 with role 2, and member 42 with role 2
            // followed by role 1.
            if (m % 3 == 0)
                roles.push_back(json::string(roleId(s, m % rolesPerSpace)));
            if (m % 7 == 0)
                roles.push_back(json::string(roleId(s, 1)));
            member["roles"] = std::move(roles);
            members.push_back(std::move(member));
        }
    }
    // Direct messages besides the spaces' channels.
    for (int d = 0; d < 100; ++d) {
        // User 0 is in every direct message; d + 1 pairs them with users 1 to 100 and never with
        // themselves.
        channels.push_back(json::object {
            { "channel_type", "DirectMessage" },
            { "_id", ulid('D', d) },
            { "active", true },
            { "recipients",
              json::array { json::string(userId(0)), json::string(userId(d + 1)) } } });
    }
    frame["users"] = std::move(users);
    frame["servers"] = std::move(servers);
    frame["channels"] = std::move(channels);
    frame["members"] = std::move(members);
    return json::serialize(frame);
}

} // namespace zuvo::largeAccount
