/*
 * Assembles a space from its JSON, including its categories and roles, which are parsed by their
 * own types. The results are collected in a local Fields and frozen in a shared const block at the
 * end. Channels are kept as ids only, so their details have to come from separate channel values.
 */
#include "core/models/stoat_server.h"

#include "core/models/json_reader.h"

namespace zuvo {

namespace {

// "icon" and "banner" are file objects; only their id is kept.
std::optional<QString> fileId(const boost::json::object &json, std::string_view key)
{
    // No file object and a file object without a readable id both give none.
    const boost::json::object *file = json::nested(json, key);
    return file ? json::strictText(*file, "_id") : std::nullopt;
}

} // namespace

StoatServer::StoatServer()
{
    // One block serves all default-constructed spaces.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatServer::StoatServer(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

StoatServer StoatServer::fromJson(const boost::json::object &json)
{
    Fields fields;
    fields.id = json::strictText(json, "_id", QString());
    fields.name = json::strictText(json, "name", QStringLiteral("未命名"));
    fields.channelIds = json::strictTextList(json, "channels");
    fields.iconId = fileId(json, "icon");
    fields.bannerId = fileId(json, "banner");
    fields.ownerId = json::convertedText(json, "owner", QString());
    for (const boost::json::object *row : json::objectList(json, "categories"))
        fields.categories.append(StoatCategory::fromJson(*row));
    if (const boost::json::object *roles = json::nested(json, "roles")) {
        for (const auto &entry : *roles) {
            // The key serves both as the map key and as the id of the role, so the two agree.
            // Nothing is skipped in this loop, unlike the role overrides of a channel.
            const QString roleId
                = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            fields.roles.insert(roleId, StoatRole::fromJson(roleId, entry.value()));
        }
    }
    // Stays none when the key is missing, so callers can tell that from a permission value of 0.
    if (const boost::json::value *defaults = json::field(json, "default_permissions"))
        fields.defaultPermissions = parsePermissionBits(*defaults);
    fields.discoverable = json::equalsTrue(json, "discoverable");
    return StoatServer(std::move(fields));
}

StoatServer StoatServer::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

} // namespace zuvo
