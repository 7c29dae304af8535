#include "standin_demo_home.h"

#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "ulid_test_utils.h"

#include <QDateTime>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Bit 20, or 1048576. Built as a 64-bit value to match the integers read from the JSON.
constexpr std::int64_t viewChannel = std::int64_t(1) << 20;

QString textOf(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// The space with that name among the stand-in's.
json::object *spaceNamed(StandinSpaces &spaces, std::string_view name)
{
    for (auto &entry : spaces.servers) {
        json::object &space = entry.value().as_object();
        if (const json::value *value = space.if_contains("name");
            value && value->is_string() && value->get_string() == name)
            return &space;
    }
    return nullptr;
}

// Searches the channels of all spaces and takes the first match, so the name should be unique
// among them. No match gives a null string.
QString channelNamed(const StandinSpaces &spaces, std::string_view name)
{
    for (const auto &entry : spaces.channels) {
        const json::object &channel = entry.value().as_object();
        if (const json::value *value = channel.if_contains("name");
            value && value->is_string() && value->get_string() == name)
            return textOf(channel, "_id");
    }
    return {};
}

} // namespace

void addHomeDemo(DemoServer &demo)
{
    StandinSpaces &spaces = demo.spaces();
    for (auto &entry : spaces.servers) {
        json::object &space = entry.value().as_object();
        // Adds the one bit and keeps the others: 5 becomes 1048581. A space without the field, or
        // with one that isn't a signed integer, is left alone.
        if (json::value *bits = space.if_contains("default_permissions"); bits && bits->is_int64())
            *bits = bits->as_int64() | viewChannel;
    }

    json::object *club = spaceNamed(spaces, "周末读书会");
    // The permissions above are already set by now; only the ban and the invite are skipped.
    if (!club)
        return;
    const QString clubId = textOf(*club, "_id");
    // Someone who posted advertising and was banned.
    const QString banned = StandinSpaces::newId();
    // The ban below names the user by id alone, so the name to show has to come from this entry.
    spaces.users[banned.toStdString()] = json::object { { "_id", banned.toStdString() },
                                                        { "username", "赵强" },
                                                        { "discriminator", "0002" },
                                                        { "online", false } };
    // Replaces any bans the space had. A ban is identified by the pair of space and user, not by
    // an id of its own.
    spaces.bans[clubId.toStdString()] = json::array { json::object {
        { "_id",
          json::object { { "server", clubId.toStdString() }, { "user", banned.toStdString() } } },
        { "reason", "发广告" } } };
    const DemoWorld &world = demo.world();
    spaces.addInvite(channelNamed(spaces, "本周书目"), world.selfId);
}

} // namespace zuvo::testing
