#include "standin_demo.h"

#include "standin_admin.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_session.h"
#include "standin_zuvo.h"

#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Ids in the server's form: a time part and a running number.
std::string demoId(int number)
{
    return "01HQ8Z3K5V" + QStringLiteral("%1").arg(number, 16, 10, QLatin1Char('0')).toStdString();
}

const std::string selfId = demoId(1);
const std::string lin = demoId(2);
const std::string chen = demoId(3);
const std::string wang = demoId(4);

const std::string officialSpace = demoId(100);
const std::string bookSpace = demoId(101);

json::object user(const std::string &id, const char *name, const char *presence, bool online,
                  const char *relationship)
{
    json::object object{{"_id", id}, {"username", name}, {"discriminator", "0001"},
                        {"relationship", relationship}, {"online", online}};
    if (presence)
        object["status"] = json::object{{"presence", presence}};
    return object;
}

json::object textChannel(int number, const std::string &space, const char *name, const char *description = nullptr)
{
    json::object channel{{"_id", demoId(number)}, {"channel_type", "TextChannel"}, {"server", space},
                         {"name", name}};
    if (description)
        channel["description"] = description;
    return channel;
}

json::object voiceChannel(int number, const std::string &space, const char *name)
{
    return json::object{{"_id", demoId(number)}, {"channel_type", "VoiceChannel"}, {"server", space},
                        {"name", name}};
}

json::object member(const std::string &space, const std::string &userId, json::array roles = {})
{
    return json::object{{"_id", json::object{{"server", space}, {"user", userId}}},
                        {"joined_at", "2024-03-01T08:00:00.000Z"},
                        {"roles", std::move(roles)}};
}

} // namespace

DemoCredentials demoCredentials()
{
    return {QStringLiteral("demo@zuvo.test"), QStringLiteral("demo-password"), QStringLiteral("13800000000"),
            QStringLiteral("123456"), QString::fromStdString(selfId)};
}

json::object demoReadyFrame()
{
    const std::string moderatorRole = demoId(200);
    json::array users{
            user(selfId, "演示用户", "Online", true, "User"),
            user(lin, "林小雨", "Online", true, "Friend"),
            user(chen, "陈大文", "Idle", true, "Friend"),
            user(wang, "王芳", nullptr, false, "Incoming"),
    };
    users[0].as_object()["relations"] = json::array{
            json::object{{"_id", lin}, {"status", "Friend"}},
            json::object{{"_id", chen}, {"status", "Friend"}},
            json::object{{"_id", wang}, {"status", "Incoming"}},
    };

    json::array servers{
            json::object{
                    {"_id", officialSpace},
                    {"owner", lin},
                    {"name", "ZUVO 官方社区"},
                    {"description", "新功能、公告与交流"},
                    {"channels", json::array{demoId(110), demoId(111), demoId(112), demoId(113)}},
                    {"categories",
                     json::array{json::object{{"id", "cat-text"}, {"title", "文字频道"},
                                              {"channels", json::array{demoId(110), demoId(111), demoId(112)}}},
                                 json::object{{"id", "cat-voice"}, {"title", "语音频道"},
                                              {"channels", json::array{demoId(113)}}}}},
                    {"roles", json::object{{moderatorRole, json::object{{"name", "管理员"},
                                                                        {"colour", "#E67E22"},
                                                                        {"hoist", true},
                                                                        {"rank", 1},
                                                                        {"permissions", json::object{{"a", 0}, {"d", 0}}}}}}},
                    {"default_permissions", 4'000'000'000LL},
            },
            json::object{
                    {"_id", bookSpace},
                    {"owner", selfId},
                    {"name", "周末读书会"},
                    {"channels", json::array{demoId(120), demoId(121)}},
                    {"default_permissions", 4'000'000'000LL},
            },
    };

    json::array channels{
            textChannel(110, officialSpace, "公告", "官方公告"),
            textChannel(111, officialSpace, "闲聊"),
            textChannel(112, officialSpace, "意见反馈"),
            voiceChannel(113, officialSpace, "语音大厅"),
            textChannel(120, bookSpace, "本周书目"),
            voiceChannel(121, bookSpace, "线上分享"),
            json::object{{"_id", demoId(130)}, {"channel_type", "DirectMessage"}, {"active", true},
                         {"recipients", json::array{selfId, lin}}, {"last_message_id", demoId(131)}},
            json::object{{"_id", demoId(140)}, {"channel_type", "Group"}, {"name", "周末出游"},
                         {"owner", chen}, {"recipients", json::array{selfId, lin, chen}}},
    };

    json::array members{
            member(officialSpace, selfId),
            member(officialSpace, lin, json::array{moderatorRole}),
            member(officialSpace, chen),
            member(bookSpace, selfId),
            member(bookSpace, chen),
    };
    members[2].as_object()["nickname"] = "大文";

    return json::object{{"type", "Ready"}, {"users", std::move(users)}, {"servers", std::move(servers)},
                        {"channels", std::move(channels)}, {"members", std::move(members)}, {"emojis", json::array{}}};
}

void seedDemoData(StandinServer &server)
{
    // The root answers the client's start-up probe of a host.
    server.respond("GET", QStringLiteral("/api"),
                   StandinReply::json({{"revolt", "0.8.0"},
                                       {"features", boost::json::object{}},
                                       {"ws", "wss://" + server.host().toStdString() + "/ws"},
                                       {"app", "https://" + server.host().toStdString()}}));

    // The extension API and the public admin API of the instance; their
    // routes keep their own state.
    StandinZuvo zuvo(server);
    StandinAdmin admin(server);

    // The demo account's session routes, registered later so that they win
    // where both answer: a phone sign-in, a renaming or a deletion then acts
    // on the account that "/users/@me" reads.
    const DemoCredentials account = demoCredentials();
    auto *session = new StandinSession(server);
    const json::object frame = demoReadyFrame();
    session->addAccount({account.email, account.password, account.phone, frame.at("users").at(0).as_object()});
    session->smsCode = account.smsCode;
    zuvo.setSmsCode(account.smsCode);
    // A confirmed QR ticket signs the demo account in.
    zuvo.setSignInSession(session->issueSession(account.userId));

    auto *link = new StandinEventLink(server);
    link->readyFrame = frame;

    QObject::connect(&server, &QObject::destroyed, [session, link] {
        delete link;
        delete session;
    });
}

} // namespace zuvo::testing
