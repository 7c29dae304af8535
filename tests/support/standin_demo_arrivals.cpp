/*
 * Listens for authentications on the server's sockets and, once per session token, lets a fixed
 * list of messages arrive in the demo after a delay. The listener filters and parses the frame,
 * remembers the token and starts a timer. The delivery then resolves channel and author against
 * the seeded world, adds each message to the chat and sends the same fields over the event link.
 * Channels are matched by name, so the list and the seeded world have to agree.
 */
#include "standin_demo_arrivals.h"

#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_events.h"
#include "standin_server.h"

#include <QSet>
#include <QTimer>
#include <boost/json.hpp>
#include <memory>

namespace zuvo::testing {

namespace json = boost::json;

namespace {

struct Arrival
{
    const char *channel; // the name of a channel of the demo world
    int author; // index into the world's users
    const char *content;
};

// Delivered from top to bottom. Authors 1 and 2 need a world with at least three users.
const Arrival arrivals[] = {
    { "公告", 1, "提醒：今晚八点的维护提前到七点半开始。" },
    { "意见反馈", 2, "新版的夜间模式好看多了 👍" },
    { "意见反馈", 1, "谢谢反馈！搜索按发送人筛选已经在做了" },
    { "意见反馈", 2, "太好了，期待" },
    { "周末出游", 2, "天气预报说周六晴，出发吧" },
};

QString textOf(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// A channel without a name reads as an empty string here, so it can't match an entry of the table.
QString channelNamed(const DemoWorld &world, const char *name)
{
    for (const json::object &channel : world.channels) {
        if (textOf(channel, "name") == QString::fromUtf8(name))
            return textOf(channel, "_id");
    }
    return {};
}

} // namespace

void deliverDemoArrivals(DemoServer &demo)
{
    const DemoWorld &world = demo.world();
    for (const Arrival &arrival : arrivals) {
        json::object message { { "_id", StandinChat::nextId().toStdString() },
                               { "channel", channelNamed(world, arrival.channel).toStdString() },
                               { "author", world.users.at(arrival.author).at("_id") },
                               { "content", arrival.content } };
        // Added to the chat before the event goes out, so a client that reacts by fetching
        // messages finds it there.
        demo.chat().addMessage(message);
        json::object event { { "type", "Message" } };
        // The message's fields lie flat beside "type" in the event, not in a nested object.
        for (const auto &entry : message)
            event[entry.key()] = entry.value();
        demo.events().send(event);
    }
}

void startDemoArrivals(DemoServer &demo, std::chrono::milliseconds after)
{
    StandinServer *server = demo.server();
    if (!server)
        return;
    // Once per sign-in: the client authenticates again with the same token
    // whenever it reloads its snapshot, and that brings nothing new.
    auto served = std::make_shared<QSet<QString>>();
    // The demo is the context of both the connection and the timer, so neither runs after it is
    // destroyed; the captured reference depends on that. The lambda shares ownership of the token
    // set, which lives as long as the connection.
    QObject::connect(server, &StandinServer::webSocketTextReceived, &demo,
                     [&demo, after, served](QWebSocket *, const QString &text) {
                         // A cheap test before parsing. The word may also occur elsewhere in a
                         // frame, so the parsed "type" is checked as well.
                         if (!text.contains(QStringLiteral("\"Authenticate\"")))
                             return;
                         json::error_code error;
                         const json::value frame = json::parse(text.toStdString(), error);
                         if (error || !frame.is_object()
                             || textOf(frame.get_object(), "type") != QLatin1String("Authenticate"))
                             return;
                         const QString token = textOf(frame.get_object(), "token");
                         if (token.isEmpty() || served->contains(token))
                             return;
                         // Marked before the delay, not after it: a second authentication within
                         // the 1500 ms default would otherwise schedule the messages twice.
                         served->insert(token);
                         QTimer::singleShot(after, &demo, [&demo] { deliverDemoArrivals(demo); });
                     });
}

} // namespace zuvo::testing
