/*
 * Turns raw audit log rows into typed entries and the texts and icons shown for them. One constant
 * table holds each known action type with its filter label and icon; the filter list and both
 * lookups read that table, so they agree on order and membership. Sentences come from a separate
 * chain of type comparisons that reads details from the action object kept in the entry. Unknown
 * types still yield usable output everywhere, and the functions keep no state beyond one list
 * built on first use.
 */
#include "features/admin/audit_log_text.h"

namespace zuvo {

namespace {

// A table row of string literals: the type and icon are plain ASCII and are read as Latin-1, while
// the label is Chinese and has to go through fromUtf8.
struct AuditType
{
    const char *type;
    const char *label;
    const char *icon;
};

// The filter's order; icons by action family.
constexpr AuditType types[] = {
    { "MessageDelete", "删除消息", "message" },
    { "MessageBulkDelete", "批量删除消息", "message" },
    { "MessagePin", "置顶消息", "message" },
    { "MessageUnpin", "取消置顶", "message" },
    { "MemberKick", "踢出成员", "person_remove" },
    { "MemberEdit", "修改成员", "person_remove" },
    { "BanCreate", "封禁成员", "gpp_bad" },
    { "BanDelete", "解除封禁", "gpp_bad" },
    { "RoleCreate", "创建角色", "group" },
    { "RoleEdit", "修改角色", "group" },
    { "RoleDelete", "删除角色", "group" },
    { "RolesReorder", "角色排序", "group" },
    { "ChannelCreate", "创建频道", "tag" },
    { "ChannelEdit", "修改频道", "tag" },
    { "ChannelDelete", "删除频道", "tag" },
    { "ChannelRolePermissionsEdit", "频道权限变更", "tag" },
    { "ServerEdit", "修改空间", "settings" },
    { "InviteCreate", "创建邀请", "link" },
    { "InviteDelete", "撤销邀请", "link" },
    { "WebhookCreate", "创建 Webhook", "webhook" },
    { "WebhookDelete", "删除 Webhook", "webhook" },
    { "EmojiCreate", "上传表情", "mood" },
    { "EmojiUpdate", "修改表情", "mood" },
    { "EmojiDelete", "删除表情", "mood" },
};

// Scans the table with an exact, case-sensitive comparison. The result points into static storage,
// so it never dangles; nullptr lets each caller pick its own fallback.
const AuditType *find(const QString &type)
{
    for (const AuditType &entry : types) {
        if (type == QLatin1String(entry.type))
            return &entry;
    }
    return nullptr;
}

// A missing key, a JSON null and a non-string value all give nullopt, whereas an empty string
// gives a present but empty QString. Callers that use value_or(QString()) merge the two cases.
std::optional<QString> textAt(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

} // namespace

// Only the "action" object is required. A missing id, user or type becomes an empty string, so an
// incomplete row still gives an entry instead of vanishing from the log.
std::optional<AuditEntry> AuditEntry::fromJson(const boost::json::object &row)
{
    const boost::json::value *action = row.if_contains("action");
    if (!action || !action->is_object())
        return std::nullopt;
    AuditEntry entry;
    entry.id = textAt(row, "_id").value_or(QString());
    entry.user = textAt(row, "user").value_or(QString());
    entry.target = textAt(row, "target");
    entry.reason = textAt(row, "reason");
    // Copied, so the entry keeps its details after the parsed row is gone; the description and the
    // target read them later.
    entry.action = action->get_object();
    entry.type = textAt(entry.action, "type").value_or(QString());
    return entry;
}

const QStringList &auditTypes()
{
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const QStringList list = [] {
        QStringList names;
        for (const AuditType &entry : types)
            names.append(QLatin1String(entry.type));
        return names;
    }();
    return list;
}

QString auditTypeLabel(const QString &type)
{
    const AuditType *known = find(type);
    return known ? QString::fromUtf8(known->label) : type;
}

QString auditIcon(const QString &type)
{
    const AuditType *known = find(type);
    return known ? QLatin1String(known->icon) : QStringLiteral("history");
}

// Works apart from the table: a type added only there gets a label and an icon, but falls through
// to the last line here and shows its raw name. With RoleCreate and the name "Mod" the result is
// 创建了角色「Mod」; without a name it is 创建了角色.
QString auditDescription(const AuditEntry &entry)
{
    // An action without a "name" quotes nothing: "「」" would read as a blank name.
    const QString name = textAt(entry.action, "name").value_or(QString());
    const auto quoted = [&name](const char *lead, const char *bare) {
        return name.isEmpty()
            ? QString::fromUtf8(bare)
            : QString::fromUtf8(lead) + QStringLiteral("「") + name + QStringLiteral("」");
    };
    const QString &type = entry.type;
    if (type == u"MessageDelete")
        return QStringLiteral("删除了一条消息");
    if (type == u"MessageBulkDelete") {
        const boost::json::value *count = entry.action.if_contains("count");
        // Boost.JSON stores integers as either signed or unsigned, so both kinds are tried. A
        // missing count, or one held as a double or string, shows as 0.
        const qint64 number = count && count->is_int64() ? count->get_int64()
            : count && count->is_uint64()                ? qint64(count->get_uint64())
                                                         : 0;
        return QStringLiteral("批量删除了 %1 条消息").arg(number);
    }
    if (type == u"MessagePin")
        return QStringLiteral("置顶了一条消息");
    if (type == u"MessageUnpin")
        return QStringLiteral("取消置顶了一条消息");
    if (type == u"MemberKick")
        return QStringLiteral("踢出了成员");
    if (type == u"MemberEdit")
        return QStringLiteral("修改了成员资料");
    if (type == u"BanCreate")
        return QStringLiteral("封禁了成员");
    if (type == u"BanDelete")
        return QStringLiteral("解除了封禁");
    if (type == u"RoleCreate")
        return quoted("创建了角色", "创建了角色");
    if (type == u"RoleEdit")
        return QStringLiteral("修改了角色");
    if (type == u"RoleDelete")
        return quoted("删除了角色", "删除了角色");
    if (type == u"RolesReorder")
        return QStringLiteral("调整了角色排序");
    if (type == u"ChannelCreate")
        return quoted("创建了频道", "创建了频道");
    if (type == u"ChannelEdit")
        return QStringLiteral("修改了频道设置");
    if (type == u"ChannelDelete")
        return quoted("删除了频道", "删除了频道");
    if (type == u"ChannelRolePermissionsEdit")
        return QStringLiteral("修改了频道角色权限");
    if (type == u"ServerEdit")
        return QStringLiteral("修改了空间设置");
    if (type == u"InviteCreate")
        return QStringLiteral("创建了邀请");
    if (type == u"InviteDelete")
        return QStringLiteral("撤销了邀请");
    if (type == u"WebhookCreate")
        return quoted("创建了 Webhook", "创建了 Webhook");
    if (type == u"WebhookDelete")
        return quoted("删除了 Webhook", "删除了 Webhook");
    if (type == u"EmojiCreate")
        return quoted("上传了表情", "上传了表情");
    if (type == u"EmojiUpdate")
        return QStringLiteral("修改了表情");
    if (type == u"EmojiDelete")
        return quoted("删除了表情", "删除了表情");
    return type;
}

std::optional<QString> auditTarget(const AuditEntry &entry)
{
    const QString &type = entry.type;
    if (type == u"MemberKick" || type == u"MemberEdit" || type == u"BanCreate"
        || type == u"BanDelete") {
        // Without a string "user" in the action, control falls through to the entry's own target,
        // which may itself be absent.
        if (const std::optional<QString> user = textAt(entry.action, "user"))
            return user;
    }
    return entry.target;
}

// The year is left out, so 5 March at 09:07 local time reads "03-05 09:07" whatever the year. An
// invalid time gives an empty string.
QString formatAuditTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
}

} // namespace zuvo
