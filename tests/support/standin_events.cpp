/*
 * Plays the server end of a JSON event link over the WebSocket connections of a StandinServer. The
 * constructor installs one text handler, which reads the link's public fields afresh for each
 * frame: a login gets a confirmation, the Ready frame and the events behind it, and a heartbeat
 * gets its data back. Scripted frames go out to every open socket through the server. The
 * received() overloads parse the server's own frame record anew on each call, so they also show
 * frames that the handler left unanswered.
 */
#include "standin_events.h"

#include "standin_server.h"

#include <QWebSocket>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

json::object typed(const char *type)
{
    return json::object { { "type", type } };
}

// A missing "type" or one that is not a string counts as no match, so frames of any shape can be
// tested without an exception.
bool hasType(const json::object &frame, const char *type)
{
    const json::value *value = frame.if_contains("type");
    return value && value->is_string() && value->get_string() == type;
}

} // namespace

json::object sampleReadyFrame()
{
    return json::parse(R"({
        "type": "Ready",
        "users": [
            {"_id": "01HUSERALICE0000000000000", "username": "alice", "online": true},
            {"_id": "01HUSERBOB000000000000000", "username": "bob", "online": false}
        ],
        "servers": [
            {"_id": "01HSPACE00000000000000000", "owner": "01HUSERALICE0000000000000", "name": "测试空间",
             "channels": ["01HCHANGENERAL00000000000", "01HCHANVOICE0000000000000"]}
        ],
        "channels": [
            {"_id": "01HCHANGENERAL00000000000", "channel_type": "TextChannel",
             "server": "01HSPACE00000000000000000", "name": "综合"},
            {"_id": "01HCHANVOICE0000000000000", "channel_type": "VoiceChannel",
             "server": "01HSPACE00000000000000000", "name": "语音"},
            {"_id": "01HCHANDM000000000000000", "channel_type": "DirectMessage", "active": true,
             "recipients": ["01HUSERALICE0000000000000", "01HUSERBOB000000000000000"]}
        ],
        "members": [
            {"_id": {"server": "01HSPACE00000000000000000", "user": "01HUSERALICE0000000000000"}},
            7,
            {"_id": {"server": "01HSPACE00000000000000000", "user": "01HUSERBOB000000000000000"},
             "nickname": "小鲍"}
        ],
        "emojis": []
    })")
        .as_object();
}

QString frameText(const json::object &frame)
{
    return QString::fromStdString(json::serialize(frame));
}

StandinEventLink::StandinEventLink(StandinServer &server) : m_server(&server)
{
    // The handler captures this and the server keeps a single handler, so a second link on the
    // same server takes over from the first. The destructor has to clear it.
    server.onWebSocketText([this](QWebSocket *socket, const QString &text) {
        json::error_code error;
        json::value value = json::parse(text.toStdString(), error);
        if (error || !value.is_object())
            return;
        const json::object &frame = value.get_object();
        if (hasType(frame, "Authenticate") && answerAuthenticate) {
            const json::value *token = frame.if_contains("token");
            // With no token set, even a frame without a "token" is accepted.
            const bool accepted = acceptedToken.isEmpty()
                || (token && token->is_string()
                    && token->get_string() == acceptedToken.toStdString());
            if (!accepted) {
                // A refusal leaves the socket open, so the client may authenticate again on it.
                socket->sendTextMessage(
                    frameText({ { "type", "Error" }, { "error", "InvalidSession" } }));
                return;
            }
            socket->sendTextMessage(frameText(typed("Authenticated")));
            socket->sendTextMessage(frameText(readyFrame));
            for (const json::object &event : std::as_const(afterReady))
                socket->sendTextMessage(frameText(event));
        } else if (hasType(frame, "Ping") && answerPings) {
            json::object pong = typed("Pong");
            // The data is copied with its JSON type: {"type":"Ping","data":7} is answered by
            // "Pong" with the number 7. Without data the key is left out.
            if (const json::value *data = frame.if_contains("data"))
                pong["data"] = *data;
            socket->sendTextMessage(frameText(pong));
        }
    });
}

StandinEventLink::~StandinEventLink()
{
    // The QPointer is null once the server is destroyed, so either object may go first.
    if (m_server)
        m_server->onWebSocketText({});
}

void StandinEventLink::send(const json::object &frame)
{
    // Unlike the destructor, the send methods and received() don't test the pointer: the server
    // must still exist.
    m_server->sendToAll(frameText(frame));
}

void StandinEventLink::sendText(const QString &text)
{
    m_server->sendToAll(text);
}

void StandinEventLink::sendBinary(const QByteArray &bytes)
{
    for (QWebSocket *socket : m_server->webSockets())
        socket->sendBinaryMessage(bytes);
}

QList<json::object> StandinEventLink::received() const
{
    QList<json::object> frames;
    for (const QString &text : m_server->receivedFrames()) {
        json::error_code error;
        json::value value = json::parse(text.toStdString(), error);
        // Frames that are not JSON objects are skipped, so positions here can differ from those in
        // receivedFrames().
        if (!error && value.is_object())
            frames.append(value.get_object());
    }
    return frames;
}

QList<json::object> StandinEventLink::received(const char *type) const
{
    QList<json::object> frames;
    for (const json::object &frame : received()) {
        if (hasType(frame, type))
            frames.append(frame);
    }
    return frames;
}

} // namespace zuvo::testing
