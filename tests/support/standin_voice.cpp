/*
 * Seeds the voice side of the demo world in three steps: a token route on the server, identities
 * for two peers, and a head count for each voice channel. The route keeps its own copy of the user
 * id, so it does not need the world after seeding. The identities and head counts are worked out
 * once here and handed over.
 */
#include "standin_voice.h"

#include "standin_admin.h"
#include "standin_demo_world.h"
#include "standin_server.h"
#include "standin_zuvo.h"

#include <QDateTime>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string textOf(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

} // namespace

void seedDemoVoice(StandinServer &server, StandinZuvo &zuvo, StandinAdmin &admin,
                   const DemoWorld &world)
{
    const std::string self = world.selfId.toStdString();
    server.route("POST", QStringLiteral("/zuvo/voice/token"),
                 [self](const StandinRequest &request) {
                     if (request.header("x-session-token").isEmpty())
                         return StandinReply::error(401, "Unauthorized");
                     const json::object body
                         = request.json.is_object() ? request.json.get_object() : json::object {};
                     // A missing or non-string channel id reads as empty text, so the request
                     // still gets a token reply, with an empty channel.
                     const std::string channel = textOf(body, "channel_id");
                     return StandinReply::json(
                         { { "app_id", StandinZuvo::agoraAppId().toStdString() },
                           { "token", "agora-token-" + channel },
                           { "account", self },
                           { "channel", channel },
                           { "uid", 1001 },
                           { "host_id", nullptr },
                           { "expires_at", QDateTime::currentSecsSinceEpoch() + 600 } });
                 });

    qint64 peer = 2001;
    json::object rooms;
    for (const json::object &user : world.users) {
        const QString id = QString::fromStdString(textOf(user, "_id"));
        // The signed-in user takes no peer number; the first two others in list order get 2001 and
        // 2002, and later ones get none.
        if (id != world.selfId && peer <= 2002)
            zuvo.setPeerIdentity(peer++, id);
    }
    for (const json::object &channel : world.channels) {
        if (textOf(channel, "channel_type") == "VoiceChannel")
            rooms[textOf(channel, "_id")] = 2;
    }
    admin.setVoiceRooms(rooms);
}

} // namespace zuvo::testing
