#include "standin_demo_audit.h"

#include "standin_spaces.h"
#include "ulid_test_utils.h"

#include <QDateTime>
#include <boost/json.hpp>

namespace zuvo::testing {

namespace json = boost::json;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString textOf(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

} // namespace

void seedDemoAuditLog(const DemoWorld &world, StandinSpaces &spaces)
{
    // The loop runs to the end, so with several owned spaces the last one gets the log.
    QString spaceId;
    for (const json::object &space : world.servers) {
        if (textOf(space, "owner") == world.selfId)
            spaceId = textOf(space, "_id");
    }
    if (spaceId.isEmpty())
        return;
    struct Kind
    {
        const char *type;
        const char *name; // the action's "name", or none
        const char *reason; // or none
    };
    static const Kind kinds[] = {
        { "ChannelCreate", "读书笔记", nullptr },
        { "MessagePin", nullptr, nullptr },
        { "RoleCreate", "书友", nullptr },
        { "InviteCreate", nullptr, nullptr },
        { "MemberKick", nullptr, "多次发广告" },
        { "ServerEdit", nullptr, nullptr },
        { "MessageBulkDelete", nullptr, "清理刷屏" },
        { "ChannelRolePermissionsEdit", nullptr, nullptr },
        { "BanCreate", nullptr, "恶意骚扰" },
        { "EmojiCreate", "读书猫", nullptr },
        { "RoleEdit", nullptr, nullptr },
        { "MessageDelete", nullptr, nullptr },
    };
    // Every third entry is the peer's. As the 12 kinds are a multiple of 3, a kind keeps the same
    // actor in each round: MemberKick (index 4) and BanCreate (index 8) stay with the demo
    // account, so the peer never removes itself. Changing the number of kinds or their order can
    // break this.
    const QStringList actors { world.selfId, world.peerId };
    // A log that is already an array is kept and appended to; anything else, such as a new null
    // entry, becomes an empty array first.
    json::value &log = spaces.auditLogs[utf8(spaceId)];
    if (!log.is_array())
        log = json::array {};
    // Newest first, an hour apart, ending a day ago.
    const QDateTime newest = QDateTime::currentDateTimeUtc().addDays(-1);
    // Six rounds of the 12 kinds. The last entry, i = 71, lies 71 hours before the first.
    for (int i = 0; i < 72; ++i) {
        const Kind &kind = kinds[i % std::size(kinds)];
        json::object action { { "type", kind.type } };
        if (kind.name)
            action["name"] = kind.name;
        // Varies by round: the kind has index 6, so the counts run 11, 23, 35 and so on.
        if (QByteArrayView(kind.type) == "MessageBulkDelete")
            action["count"] = 5 + i;
        if (QByteArrayView(kind.type) == "MemberKick" || QByteArrayView(kind.type) == "BanCreate")
            action["user"] = utf8(world.peerId);
        // The entry has no time field; its time is in the ULID. For i = 5 the id is dated five
        // hours before the newest.
        json::object entry { { "_id", utf8(ulidAt(newest.addSecs(-3600 * i), quint64(i))) },
                             { "server", utf8(spaceId) },
                             { "user", utf8(actors[i % 3 == 0 ? 1 : 0]) },
                             { "action", std::move(action) } };
        // The key is present in each entry, null when there is no reason, whereas an action
        // without a name or count leaves that key out.
        entry["reason"] = kind.reason ? json::value(kind.reason) : json::value(nullptr);
        log.as_array().push_back(std::move(entry));
    }
}

} // namespace zuvo::testing
