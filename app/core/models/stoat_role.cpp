/*
 * Converts roles between server JSON and shared read-only values. Reading takes the id from the
 * caller and fills gaps with defaults before the fields are frozen; writing produces a new object
 * from the stored fields and leaves the id out.
 */
#include "core/models/stoat_role.h"

#include "core/models/json_reader.h"

namespace zuvo {

StoatRole::StoatRole()
{
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatRole::StoatRole(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

StoatRole StoatRole::fromJson(const QString &id, const boost::json::object &json)
{
    Fields fields;
    fields.id = id;
    fields.name = json::convertedText(json, "name", QString());
    fields.colour = json::convertedText(json, "colour");
    fields.rank = json::truncatedInteger(json, "rank", 0);
    // Permissions stay text here and are not parsed into bits; without a value they are "0".
    fields.permissions = json::convertedText(json, "permissions", QStringLiteral("0"));
    return StoatRole(std::move(fields));
}

StoatRole StoatRole::fromJson(const QString &id, const boost::json::value &json)
{
    return fromJson(id, json::asObject(json));
}

boost::json::object StoatRole::toJson() const
{
    boost::json::object object;
    object["name"] = json::toJsonString(d->name);
    // A role without a colour still writes the key, with null, so the object has the same four
    // keys for every role.
    if (d->colour)
        object["colour"] = json::toJsonString(*d->colour);
    else
        object["colour"] = nullptr;
    object["rank"] = d->rank;
    object["permissions"] = json::toJsonString(d->permissions);
    return object;
}

} // namespace zuvo
