/*
 * Builds a complete space from a single request. The handler checks the session header and the
 * name, then creates the space, its channels and its roles through the same StandinSpaces calls
 * that tests use for seeding. It finally fills in what those calls leave open: the two categories
 * and the role colours.
 */
#include "standin_space_setup.h"

#include "standin_server.h"
#include "standin_spaces.h"

#include <boost/json.hpp>

namespace zuvo::testing {

namespace json = boost::json;

namespace {

// Returns an empty string for a missing key or a value that is not text.
QString textOf(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

} // namespace

void serveSpaceSetup(StandinServer &server, StandinSpaces &spaces)
{
    // The route keeps this plain pointer, so spaces must outlive the last request to it.
    StandinSpaces *state = &spaces;
    server.route(
        "POST", QStringLiteral("/zuvo/servers/setup"), [state](const StandinRequest &request) {
            // A body that is no object leaves the name empty and ends in the 422 below, which is
            // why body can be used without a check after that.
            const json::object *body = request.json.if_object();
            const QString name = body ? textOf(*body, "name").trimmed() : QString();
            // Any non-empty token passes here; it is not compared with the spaces' accepted token.
            if (request.header("x-session-token").isEmpty())
                return StandinReply::error(401, "Unauthorized");
            if (name.isEmpty())
                return StandinReply::error(422, "InvalidName");
            const QString spaceId = state->addSpace(name, state->selfId);
            json::array text;
            json::array voice;
            if (const json::value *channels = body->if_contains("channels");
                channels && channels->is_array()) {
                for (const json::value &channel : channels->get_array()) {
                    if (!channel.is_object())
                        continue;
                    const json::value *isVoice = channel.as_object().if_contains("voice");
                    // Only a literal true makes a voice channel. A missing flag or one of another
                    // type gives a text channel.
                    const bool voiceChannel = isVoice && isVoice->is_bool() && isVoice->get_bool();
                    // addChannel already lists the id in the space, so the two arrays only sort
                    // the ids for the categories below.
                    const QString id = state->addChannel(
                        spaceId, textOf(channel.as_object(), "name"), voiceChannel);
                    (voiceChannel ? voice : text).push_back(json::string(id.toStdString()));
                }
            }
            // addRole changes this entry but adds none to servers, so the reference holds through
            // the role loop.
            json::object &space = state->servers[spaceId.toStdString()].as_object();
            space["categories"]
                = json::array { json::object { { "id", spaceId.toStdString() + "t" },
                                               { "title", "文字频道" },
                                               { "channels", text } },
                                json::object { { "id", spaceId.toStdString() + "v" },
                                               { "title", "语音频道" },
                                               { "channels", voice } } };
            if (const json::value *roles = body->if_contains("roles"); roles && roles->is_array()) {
                // Ranks follow the order of the request and start at 1. Entries that are no
                // objects are skipped without using up a rank.
                qint64 rank = 1;
                for (const json::value &role : roles->get_array()) {
                    if (!role.is_object())
                        continue;
                    const QString id
                        = state->addRole(spaceId, textOf(role.as_object(), "name"), rank++);
                    // addRole takes no colour, so the role is looked up again by its new id and
                    // completed here.
                    space["roles"].as_object()[id.toStdString()].as_object()["colour"]
                        = json::string(textOf(role.as_object(), "colour").toStdString());
                }
            }
            return StandinReply::json({ { "server_id", spaceId.toStdString() } });
        });
}

} // namespace zuvo::testing
