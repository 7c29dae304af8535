/*
 * Builds the demo data as JSON objects in the shape of the server's own: people, two spaces,
 * channels, members and messages, linked by ids. demoWorld assigns fixed ids first, fills the
 * lists from them, lets addMemberDemo extend the result, and finally writes the messages through
 * History, whose ids and times count back from the given now. readyFrameOf turns a finished world
 * into the Ready frame and derives each channel's last message from the message list, so the order
 * in which messages are added matters.
 */
#include "standin_demo_world.h"

#include "standin_demo_members.h"

#include <QHash>
#include <boost/json.hpp>
#include <iterator>
#include <string>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Crockford base-32 digits, most significant first.
std::string base32(quint64 value, int digits)
{
    // The alphabet leaves out I, L, O and U and is in ascending ASCII order, so strings of equal
    // length sort like the numbers they encode.
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string out(size_t(digits), '0');
    // Fills from the right, five bits a digit: base32(57, 2) gives "1S", as 57 is 1 * 32 + 25.
    // Missing digits stay '0', and bits beyond the given width are dropped.
    for (int i = digits - 1; i >= 0; --i) {
        out[size_t(i)] = alphabet[value & 31];
        value >>= 5;
    }
    return out;
}

// Fixed ids in the server's form: a time part and a running number.
std::string demoId(int number)
{
    // Ten fixed characters and sixteen decimal digits make the 26 characters of a ULID; 110
    // becomes 01HQ8Z3K5V0000000000000110. The ids are the same on every run, and each number may
    // be used for one object only.
    return "01HQ8Z3K5V" + QStringLiteral("%1").arg(number, 16, 10, QLatin1Char('0')).toStdString();
}

// The form in which a message's text names a user. Messages that use it also list the id under
// "mentions", and the two have to agree.
std::string mention(const std::string &userId)
{
    return "<@" + userId + ">";
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

json::object user(const std::string &id, const char *name, const char *presence, bool online,
                  const char *relationship)
{
    json::object object { { "_id", id },
                          { "username", name },
                          { "discriminator", "0001" },
                          { "relationship", relationship },
                          { "online", online } };
    // A null presence leaves "status" out altogether, as for the offline user below.
    if (presence)
        object["status"] = json::object { { "presence", presence } };
    return object;
}

json::object textChannel(const std::string &id, const std::string &space, const char *name,
                         const char *description = nullptr)
{
    json::object channel {
        { "_id", id }, { "channel_type", "TextChannel" }, { "server", space }, { "name", name }
    };
    // Without a description the key is absent rather than null.
    if (description)
        channel["description"] = description;
    return channel;
}

json::object voiceChannel(const std::string &id, const std::string &space, const char *name)
{
    return json::object {
        { "_id", id }, { "channel_type", "VoiceChannel" }, { "server", space }, { "name", name }
    };
}

// A membership has no id of its own: the pair of space and user identifies it, so a user in two
// spaces has two entries. Roles are given by the ids under which the space lists them.
json::object member(const std::string &space, const std::string &userId, json::array roles = {})
{
    return json::object { { "_id", json::object { { "server", space }, { "user", userId } } },
                          { "joined_at", "2024-03-01T08:00:00.000Z" },
                          { "roles", std::move(roles) } };
}

// Messages in time order: each gets an id whose time part lies the given
// minutes before now, so ids sort as the messages were sent.
class History
{
public:
    // Keeps a reference to the list, which must outlive this object.
    History(QList<json::object> &messages, qint64 nowMs) : m_messages(messages), m_nowMs(nowMs) { }

    std::string add(const std::string &channel, const std::string &author,
                    const std::string &content, qint64 minutesAgo, const json::object &extra = {})
    {
        // Ten digits of milliseconds, then a sixteen-digit serial: 26 characters. The time leads,
        // so it decides the order, and the serial separates messages of the same millisecond. The
        // time must not lie before 1970, as it is cast to unsigned.
        const std::string id
            = base32(quint64(m_nowMs - minutesAgo * 60'000), 10) + base32(++m_serial, 16);
        json::object message {
            { "_id", id }, { "channel", channel }, { "author", author }, { "content", content }
        };
        // Entries of extra are set last and so replace a basic field of the same name.
        for (const auto &entry : extra)
            message[entry.key()] = entry.value();
        // Appended in call order, not sorted by id. Calls for one channel therefore have to go
        // from oldest to newest, since readyFrameOf takes the last one as the latest.
        m_messages.append(std::move(message));
        // Returned so that a later message can name this one under "replies".
        return id;
    }

private:
    QList<json::object> &m_messages;
    const qint64 m_nowMs;
    quint64 m_serial = 0;
};

// Everyday chatter of the official space, longer than one page of history.
struct Line
{
    int speaker; // 0 the demo account, 1 林小雨, 2 陈大文
    const char *text;
};
// The speaker is an index into the speakers array in demoWorld and has to stay within 0 to 2.
const Line chatter[] = {
    { 2, "大家早上好！" },
    { 1, "早～今天天气不错" },
    { 0, "早上好，刚到公司" },
    { 2, "有人用过新版的语音频道吗？" },
    { 1, "用过，延迟挺低的" },
    { 0, "我昨天和朋友连麦了一个小时，很稳定" },
    { 2, "那我晚上也试试" },
    { 1, "午饭吃什么？" },
    { 0, "楼下新开了一家面馆，据说不错" },
    { 2, "牛肉面加个蛋 😋" },
    { 1, "周末有人去爬山吗？" },
    { 2, "看天气，下雨就算了" },
    { 0, "我在看《三体》第二部，停不下来" },
    { 1, "面壁者那段太精彩了" },
    { 2, "别剧透啊！" },
    { 0, "哈哈好，不说了" },
    { 1, "推荐一首歌：《晴天》" },
    { 2, "老歌了，但是百听不厌" },
    { 0, "今天的会议改到下午三点了" },
    { 1, "收到" },
    { 2, "有没有好用的记账软件推荐？" },
    { 0, "我一直用表格，简单够用" },
    { 1, "楼上是自律的人" },
    { 2, "下班了，明天见～" },
    { 0, "明天见" },
    { 1, "晚安各位 🌙" },
    { 2, "今晚的月亮好圆" },
    { 0, "拍了一张，可惜手机拍不清楚" },
};

} // namespace

DemoWorld demoWorld(const QDateTime &now)
{
    DemoWorld world;
    // The numbers are grouped by kind: people from 1, spaces from 100, channels from 110, the role
    // at 200. Only their being distinct matters to the code.
    const std::string self = demoId(1);
    const std::string lin = demoId(2);
    const std::string chen = demoId(3);
    const std::string wang = demoId(4);
    const std::string officialSpace = demoId(100);
    const std::string bookSpace = demoId(101);
    const std::string announcements = demoId(110);
    const std::string lounge = demoId(111);
    const std::string feedback = demoId(112);
    const std::string voiceHall = demoId(113);
    const std::string books = demoId(120);
    const std::string bookVoice = demoId(121);
    const std::string dm = demoId(130);
    const std::string group = demoId(140);
    const std::string moderatorRole = demoId(200);

    world.selfId = qs(self);
    world.peerId = qs(lin);
    world.peerChannelId = qs(dm);
    world.inviteCode = QStringLiteral("ZUVODEMO");

    world.users = {
        user(self, "演示用户", "Online", true, "User"),
        user(lin, "林小雨", "Online", true, "Friend"),
        user(chen, "陈大文", "Idle", true, "Friend"),
        user(wang, "王芳", nullptr, false, "Incoming"),
    };
    // Index 0 is the demo account because it stands first in the list above. The relations repeat
    // the "relationship" given to each other user there, so a change to one needs the same change
    // in the other.
    world.users[0]["relations"] = json::array {
        json::object { { "_id", lin }, { "status", "Friend" } },
        json::object { { "_id", chen }, { "status", "Friend" } },
        json::object { { "_id", wang }, { "status", "Incoming" } },
    };

    // Each channel id appears in the space's "channels" and again in its channel object, which
    // points back through "server"; the first space also sorts them into categories. A new channel
    // needs an entry in each of these places. The second space has no categories. The permission
    // number is a 64-bit literal because it exceeds the largest signed 32-bit value,
    // 2,147,483,647.
    world.servers = {
        json::object {
            { "_id", officialSpace },
            { "owner", lin },
            { "name", "ZUVO 官方社区" },
            { "description", "新功能、公告与交流" },
            { "channels", json::array { announcements, lounge, feedback, voiceHall } },
            { "categories",
              json::array {
                  json::object { { "id", "cat-text" },
                                 { "title", "文字频道" },
                                 { "channels", json::array { announcements, lounge, feedback } } },
                  json::object { { "id", "cat-voice" },
                                 { "title", "语音频道" },
                                 { "channels", json::array { voiceHall } } } } },
            { "roles",
              json::object { { moderatorRole,
                               json::object { { "name", "管理员" },
                                              { "colour", "#E67E22" },
                                              { "hoist", true },
                                              { "rank", 1 },
                                              { "permissions",
                                                json::object { { "a", 0 }, { "d", 0 } } } } } } },
            { "default_permissions", 4'000'000'000LL },
        },
        json::object {
            { "_id", bookSpace },
            { "owner", self },
            { "name", "周末读书会" },
            { "channels", json::array { books, bookVoice } },
            { "categories", json::array {} },
            { "roles", json::object {} },
            { "default_permissions", 4'000'000'000LL },
        },
    };

    // Only space channels carry "server"; the direct message and the group name their people under
    // "recipients" instead.
    world.channels = {
        textChannel(announcements, officialSpace, "公告", "官方公告"),
        textChannel(lounge, officialSpace, "闲聊"),
        textChannel(feedback, officialSpace, "意见反馈"),
        voiceChannel(voiceHall, officialSpace, "语音大厅"),
        textChannel(books, bookSpace, "本周书目"),
        voiceChannel(bookVoice, bookSpace, "线上分享"),
        json::object { { "_id", dm },
                       { "channel_type", "DirectMessage" },
                       { "active", true },
                       { "recipients", json::array { self, lin } } },
        json::object { { "_id", group },
                       { "channel_type", "Group" },
                       { "name", "周末出游" },
                       { "owner", chen },
                       { "recipients", json::array { self, lin, chen } } },
    };

    world.members = {
        member(officialSpace, self), member(officialSpace, lin, json::array { moderatorRole }),
        member(officialSpace, chen), member(bookSpace, self),
        member(bookSpace, chen),
    };
    // Index 2 is 陈大文 in the official space, by the order of the list above; inserting an entry
    // before it would give the nickname to somebody else.
    world.members[2]["nickname"] = "大文";
    // Has to come after the assignments above, which replace whole lists and would discard
    // anything added earlier.
    addMemberDemo(world, now);

    // Writes straight into world.messages, so the world must not be moved or its list replaced
    // while this is in use.
    History history(world.messages, now.toMSecsSinceEpoch());
    constexpr qint64 day = 24 * 60;

    history.add(announcements, lin, "欢迎来到 ZUVO 官方社区！请先阅读频道规则，友善交流。", 3 * day,
                { { "pinned", true },
                  { "reactions", json::object { { "❤️", json::array { chen, self } } } } });
    history.add(announcements, lin, "新版本已发布：语音频道支持降噪，消息支持表情回应。", day);
    history.add(announcements, lin, "本周五晚上八点进行服务器维护，预计一小时。", 3 * 60);

    // Two rounds of chatter, 25 minutes apart, after 陈大文 joined.
    const std::string speakers[] = { self, lin, chen };
    // 28 lines twice make 56 messages. The first is 30 + 56 * 25 = 1430 minutes old and the last
    // 55, which leaves room for the messages below, from 25 minutes ago onwards. The join notice
    // comes an hour before the first, at 1490.
    const qint64 chatterCount = 2 * qint64(std::size(chatter));
    qint64 minutesAgo = 30 + chatterCount * 25;
    history.add(lounge, chen, "", minutesAgo + 60,
                { { "system", json::object { { "type", "user_joined" }, { "id", chen } } } });
    for (qint64 i = 0; i < chatterCount; ++i, minutesAgo -= 25) {
        const Line &line = chatter[i % qint64(std::size(chatter))];
        history.add(lounge, speakers[line.speaker], line.text, minutesAgo);
    }
    // One string serves as the key of the embed, its "url" and the link in the message, so that
    // they cannot drift apart.
    const std::string clubPage = "https://zuvo.test/reading-club";
    world.embeds[clubPage] = json::object {
        { "type", "Website" },
        { "url", clubPage },
        { "site_name", "ZUVO 读书会" },
        { "title", "本周书目：余华《活着》" },
        { "description", "周六下午两点线上分享，欢迎带上你最有感触的一段。" },
        { "colour", "#4CAF50" },
    };
    history.add(lounge, chen, "读书会的页面在这里 " + clubPage, 25);
    history.add(lounge, lin,
                "**本周活动安排**\n- 周六 14:00 线上读书分享\n- 周日晚上 `#打卡` 接龙\n"
                "> 名额有限，*先到先得*",
                20);
    // The id is kept for the answer below, which refers to it in "replies".
    const std::string question
        = history.add(lounge, lin, mention(self) + " 你们读书会还收人吗？我也想加入", 15,
                      { { "mentions", json::array { self } } });
    history.add(
        lounge, self, "当然欢迎！这周六下午两点线上分享，记得来", 12,
        { { "replies", json::array { question } },
          { "reactions",
            json::object { { "🎉", json::array { lin } }, { "👍", json::array { lin, chen } } } } });
    history.add(lounge, chen, "算我一个 " + mention(lin), 5,
                { { "mentions", json::array { lin } } });

    const std::string darkMode
        = history.add(feedback, chen, "夜间模式下有些文字颜色太浅了", 2 * day);
    history.add(feedback, lin, mention(chen) + " 收到，已经记录，下个版本修复", 2 * day - 60,
                { { "mentions", json::array { chen } }, { "replies", json::array { darkMode } } });
    // Sent 1440 minutes ago and edited 1435 minutes ago, so the edit falls five minutes after the
    // message.
    history.add(
        feedback, self, "希望消息搜索能按发送人筛选", day,
        { { "edited", now.addSecs(-(day - 5) * 60).toString(Qt::ISODateWithMs).toStdString() } });

    history.add(books, self, "本周读《活着》，周六下午两点线上分享。", 2 * day,
                { { "pinned", true } });
    const std::string halfway = history.add(books, chen, "已经读完一半了，太沉重了", day);
    history.add(books, self, mention(chen) + " 分享时可以讲讲你最有感触的一段", day - 30,
                { { "mentions", json::array { chen } }, { "replies", json::array { halfway } } });
    history.add(books, chen, "好的，我准备一下 📖", day - 45,
                { { "reactions", json::object { { "👍", json::array { self } } } } });

    history.add(dm, lin, "在吗？", 120);
    history.add(dm, self, "在的，怎么了？", 118);
    history.add(dm, lin, "周末读书会的链接发我一下？", 117);
    history.add(dm, self, "好的，稍后发你", 115);

    history.add(group, chen, "周六去西湖怎么样？", 6 * 60);
    history.add(group, lin, "好呀，我带相机", 6 * 60 - 10);
    history.add(group, self, "我查一下天气 ☀️", 6 * 60 - 20);

    return world;
}

json::object readyFrameOf(const DemoWorld &world)
{
    QHash<QString, json::value> lastMessage;
    // A later message overwrites an earlier one of its channel, so the last in the list remains.
    // Messages whose "channel" is missing or not a string are skipped, but a message with a
    // channel must have an "_id", or at() throws.
    for (const json::object &message : world.messages) {
        const json::value *channel = message.if_contains("channel");
        if (channel && channel->is_string())
            lastMessage.insert(QString::fromStdString(std::string(channel->get_string())),
                               message.at("_id"));
    }

    json::array channels;
    // Iterates over copies, so the added "last_message_id" appears in the frame and the world
    // stays as it was.
    for (json::object channel : world.channels) {
        const json::value &id = channel.at("_id");
        const auto last = lastMessage.constFind(
            id.is_string() ? QString::fromStdString(std::string(id.get_string())) : QString());
        // Channels without messages, such as the voice channels, get no "last_message_id" at all.
        if (last != lastMessage.cend())
            channel["last_message_id"] = *last;
        channels.push_back(std::move(channel));
    }
    // Copies each list into a JSON array in the same order.
    auto array = [](const QList<json::object> &objects) {
        return json::array(objects.cbegin(), objects.cend());
    };
    return json::object { { "type", "Ready" },
                          { "users", array(world.users) },
                          { "servers", array(world.servers) },
                          { "channels", std::move(channels) },
                          { "members", array(world.members) },
                          { "emojis", json::array {} } };
}

} // namespace zuvo::testing
