#include "standin_demo_home.h"

#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "ulid_test_utils.h"

#include <QDateTime>
#include <QTimer>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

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
        if (json::value *bits = space.if_contains("default_permissions"); bits && bits->is_int64())
            *bits = bits->as_int64() | viewChannel;
    }

    json::object *club = spaceNamed(spaces, "周末读书会");
    if (!club)
        return;
    const QString clubId = textOf(*club, "_id");
    // Someone who posted advertising and was banned.
    const QString banned = StandinSpaces::newId();
    spaces.users[banned.toStdString()] = json::object { { "_id", banned.toStdString() },
                                                        { "username", "赵强" },
                                                        { "discriminator", "0002" },
                                                        { "online", false } };
    spaces.bans[clubId.toStdString()] = json::array { json::object {
        { "_id",
          json::object { { "server", clubId.toStdString() }, { "user", banned.toStdString() } } },
        { "reason", "发广告" } } };
    const DemoWorld &world = demo.world();
    spaces.addInvite(channelNamed(spaces, "本周书目"), world.selfId);
}

void startHomeDemoActivity(DemoServer &demo, StandinServer &server)
{
    struct Line
    {
        const char *channel;
        int author; // index in the demo's users
        const char *text;
    };
    static const Line lines[] = {
        { "闲聊", 2, "今晚有人一起连麦吗？" },
        { "闲聊", 1, "我可以，八点？" },
        { "公告", 1, "新版本今晚上线，欢迎体验" },
        { "本周书目", 2, "我读完了，周六见" },
    };
    StandinEventLink *events = &demo.events();
    StandinChat *chat = &demo.chat();
    QList<QString> authors;
    for (const json::object &user : demo.world().users)
        authors.append(textOf(user, "_id"));
    QStringList channels;
    for (const Line &line : lines)
        channels.append(channelNamed(demo.spaces(), line.channel));

    auto *timer = new QTimer(&demo);
    timer->setSingleShot(true);
    timer->setInterval(4000);
    QObject::connect(timer, &QTimer::timeout, &demo, [events, chat, authors, channels] {
        static quint64 serial = 0;
        for (qsizetype i = 0; i < channels.size(); ++i) {
            json::object message {
                { "_id", ulidAt(QDateTime::currentDateTimeUtc(), ++serial).toStdString() },
                { "channel", channels[i].toStdString() },
                { "author", authors.value(lines[i].author).toStdString() },
                { "content", lines[i].text }
            };
            chat->addMessage(message);
            json::object event = message;
            event["type"] = "Message";
            events->send(event);
        }
    });
    // Each sign-in on the link starts the timer again.
    QObject::connect(&server, &StandinServer::webSocketTextReceived, timer,
                     [timer](QWebSocket *, const QString &text) {
                         if (text.contains(QLatin1String("\"Authenticate\"")))
                             timer->start();
                     });
}

} // namespace zuvo::testing
