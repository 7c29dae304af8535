/*
 * Reads users from JSON and derives copies with a new online state or presence. Both paths prepare
 * a local Fields and move it into a new const block, so values already handed out stay as they
 * were.
 */
#include "core/models/stoat_user.h"

#include "core/models/json_reader.h"

namespace zuvo {

StoatUser::StoatUser()
{
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatUser::StoatUser(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

StoatUser StoatUser::fromJson(const boost::json::object &json)
{
    Fields fields;
    fields.id = json::strictText(json, "_id", QString());
    fields.username = json::strictText(json, "username", QStringLiteral("?"));
    // Only the avatar's id is kept; without an avatar object it stays none.
    if (const boost::json::object *avatar = json::nested(json, "avatar"))
        fields.avatarId = json::strictText(*avatar, "_id");
    fields.online = json::strictFlag(json, "online", false);
    fields.discriminator = json::convertedText(json, "discriminator");
    // Without a status object both the text and the presence stay none; the online flag is read
    // separately and does not depend on it.
    if (const boost::json::object *status = json::nested(json, "status")) {
        fields.statusText = json::convertedText(*status, "text");
        fields.presence = json::convertedText(*status, "presence");
    }
    fields.relationship = json::convertedText(json, "relationship", QStringLiteral("None"));
    for (const boost::json::object *row : json::objectList(json, "relations")) {
        // A row without a readable id goes in under empty text, and one without a status counts as
        // "None".
        fields.relations.insert(json::convertedText(*row, "_id", QString()),
                                json::convertedText(*row, "status", QStringLiteral("None")));
    }
    return StoatUser(std::move(fields));
}

StoatUser StoatUser::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

StoatUser StoatUser::copyWith(std::optional<bool> online, std::optional<QString> presence) const
{
    Fields fields = *d;
    if (online)
        fields.online = *online;
    // Online and presence are set independently: copyWith(false) leaves a presence of "Busy" in
    // place.
    if (presence)
        fields.presence = std::move(presence);
    return StoatUser(std::move(fields));
}

} // namespace zuvo
