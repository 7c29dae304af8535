/*
 * Reads space memberships from JSON and answers whether a time-out is still running. Parsing fills
 * a local Fields, optionally taking the space and role ids from a caller's text pool, then freezes
 * it in a shared const block. Time-outs are converted to UTC while parsing, and the time-out check
 * later compares that stored instant with a given or current time.
 */
#include "core/models/stoat_member.h"

#include "core/models/json_reader.h"
#include "core/models/text_pool.h"

namespace zuvo {

StoatMember::StoatMember()
{
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatMember::StoatMember(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

std::optional<QDateTime> parseIsoDateTimeUtc(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text with an offset keeps its instant: "2024-05-01T10:00:00+02:00" ends up as 08:00 UTC.
    // Without an offset Qt reads it as local time.
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // A date alone means its start in local time.
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (date.isValid())
            parsed = date.startOfDay();
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

StoatMember StoatMember::fromJson(const boost::json::object &json, TextPool *pool)
{
    Fields fields;
    // Only an object "_id" names the member; anything else leaves it blank.
    if (const boost::json::value *id = json::field(json, "_id"); id && id->is_object()) {
        const boost::json::value *server = json::field(id->get_object(), "server");
        // The pool is optional, so both paths must yield a text; user ids and nicknames do not go
        // through it.
        if (server)
            fields.serverId = pool ? pool->textOf(*server) : json::textOf(*server);
        fields.userId = json::convertedText(id->get_object(), "user", QString());
    }
    fields.nickname = json::convertedText(json, "nickname");
    if (pool) {
        // If no array comes back, the member simply has no roles.
        if (const boost::json::array *roles = json::strictArray(json, "roles")) {
            fields.roles.reserve(qsizetype(roles->size()));
            for (const boost::json::value &role : *roles)
                fields.roles.append(pool->textOf(role));
        }
    } else {
        fields.roles = json::textList(json, "roles");
    }
    // A time-out text that does not parse leaves the field none, so the member counts as not timed
    // out.
    if (const std::optional<QString> timeout = json::convertedText(json, "timeout"))
        fields.timeout = parseIsoDateTimeUtc(*timeout);
    fields.canPublish = json::strictFlag(json, "can_publish", true);
    fields.canReceive = json::strictFlag(json, "can_receive", true);
    return StoatMember(std::move(fields));
}

StoatMember StoatMember::fromJson(const boost::json::value &json)
{
    // No pool is passed on this path.
    return fromJson(json::asObject(json));
}

bool StoatMember::isTimedOut() const
{
    // Use the other overload to check many members against one instant.
    return isTimedOut(QDateTime::currentDateTimeUtc());
}

bool StoatMember::isTimedOut(const QDateTime &now) const
{
    // The end itself is no longer timed out: for a time-out until 12:00:00.000, 11:59:59.999 gives
    // true and 12:00:00.000 gives false.
    return d->timeout && *d->timeout > now;
}

} // namespace zuvo
