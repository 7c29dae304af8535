/*
 * Turns channel JSON into channel values. The value overload unwraps its argument to an object and
 * hands it to the object overload, which fills a local Fields and moves it into a shared const
 * block. After that the block can only be read, so defaults and fallbacks have to be settled
 * before the constructor runs.
 */
#include "core/models/stoat_channel.h"

#include "core/models/json_reader.h"

namespace zuvo {

StoatChannel::StoatChannel()
{
    // Default channels share this one block, so d is not null and creating one allocates only the
    // first time. Two default channels are therefore the same under isSameAs.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatChannel::StoatChannel(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

StoatChannel StoatChannel::fromJson(const boost::json::object &json)
{
    Fields fields;
    fields.id = json::strictText(json, "_id", QString());

    // Direct messages carry no name of their own; the server may send the
    // other user instead.
    std::optional<QString> name = json::strictText(json, "name");
    // With no readable "name" and a recipient {"username": "ana"}, the channel is named "ana". If
    // that fails too, the placeholder is used, which dmChannelDisplayName compares against.
    if (!name) {
        if (const boost::json::object *recipient = json::nested(json, "recipient"))
            name = json::strictText(*recipient, "username");
    }
    fields.name = name.value_or(QStringLiteral("未命名频道"));

    fields.serverId = json::strictText(json, "server");
    fields.channelType = json::strictText(json, "channel_type", QString());
    // Any "voice" object marks a voice channel, whatever it holds.
    fields.isVoice = json::field(json, "voice") != nullptr || fields.channelType == u"VoiceChannel";
    fields.description = json::convertedText(json, "description");

    if (const boost::json::value *defaults = json::field(json, "default_permissions"))
        fields.defaultPermissions = StoatPermissionOverride::fromJson(*defaults);
    if (const boost::json::object *roles = json::nested(json, "role_permissions")) {
        for (const auto &entry : *roles) {
            // A role whose value gives no override is left out, so finding a role in the map means
            // at least one side was readable.
            if (std::optional<StoatPermissionOverride> override
                = StoatPermissionOverride::fromJson(entry.value())) {
                // The key is a view with its own length, so the size is passed along.
                const QString roleId
                    = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
                fields.rolePermissions.insert(roleId, *override);
            }
        }
    }
    fields.recipients = json::textList(json, "recipients");
    return StoatChannel(std::move(fields));
}

StoatChannel StoatChannel::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

} // namespace zuvo
