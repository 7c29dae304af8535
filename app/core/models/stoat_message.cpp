/*
 * Builds chat messages from JSON and derives changed copies of them. Parsing and copyWith both
 * work on a local Fields and finish by moving it into a new shared const block, so existing
 * holders of a message keep seeing the old state. The sending time is not stored but worked out
 * from the id on request.
 */
#include "core/models/stoat_message.h"

#include "core/models/json_reader.h"
#include "core/models/ulid.h"

namespace zuvo {

StoatMessage::StoatMessage()
{
    // Default messages share this block, so the accessors can dereference d right away.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatMessage::StoatMessage(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

StoatMessage StoatMessage::fromJson(const boost::json::object &json)
{
    // The pending and failed flags are not read from JSON, so a parsed message has both false.
    Fields fields;
    fields.id = json::strictText(json, "_id", QString());
    fields.channelId = json::strictText(json, "channel", QString());
    fields.authorId = json::strictText(json, "author", QString());
    fields.content = json::convertedText(json, "content", QString());
    fields.editedAt = json::convertedText(json, "edited");
    fields.nonce = json::convertedText(json, "nonce");
    fields.replies = json::textList(json, "replies");
    fields.mentions = json::textList(json, "mentions");
    for (const boost::json::object *row : json::objectList(json, "attachments"))
        fields.attachments.append(StoatAttachment::fromJson(*row));
    if (const boost::json::value *reactions = json::field(json, "reactions"))
        fields.reactions = parseReactions(*reactions);
    fields.pinned = json::equalsTrue(json, "pinned");
    // The type stays none unless "system" is a nested object, which is how system messages can be
    // told from ordinary ones.
    if (const boost::json::object *system = json::nested(json, "system"))
        fields.systemType = json::convertedText(*system, "type");
    return StoatMessage(std::move(fields));
}

StoatMessage StoatMessage::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

StoatReactions StoatMessage::parseReactions(const boost::json::value &json)
{
    StoatReactions reactions;
    if (!json.is_object())
        return reactions;
    // For {"a": ["u1", "u2"], "b": 5} the result maps "a" to two ids and "b" to an empty list. An
    // emoji being present thus does not prove that someone reacted with it.
    for (const auto &entry : json.get_object()) {
        QStringList userIds;
        if (entry.value().is_array()) {
            for (const boost::json::value &userId : entry.value().get_array())
                userIds.append(json::textOf(userId));
        }
        reactions.insert(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())),
                         userIds);
    }
    return reactions;
}

StoatMessage StoatMessage::copyWith(std::optional<QString> content, std::optional<QString> editedAt,
                                    std::optional<bool> failed, std::optional<bool> pending,
                                    std::optional<bool> pinned,
                                    std::optional<StoatReactions> reactions) const
{
    // Starting from a full copy keeps the id, channel, author, attachments and the other fields
    // that have no parameter here.
    Fields fields = *d;
    if (content)
        fields.content = std::move(*content);
    // None means "keep", so an edit time can be replaced but not removed; content can still be set
    // to empty text.
    if (editedAt)
        fields.editedAt = std::move(editedAt);
    if (failed)
        fields.failed = *failed;
    if (pending)
        fields.pending = *pending;
    if (pinned)
        fields.pinned = *pinned;
    if (reactions)
        fields.reactions = std::move(*reactions);
    // This allocates a new block even if no argument was given, so isSameAs is false between the
    // result and the source.
    return StoatMessage(std::move(fields));
}

std::optional<QDateTime> StoatMessage::sentAt() const
{
    // Because copyWith keeps the id, edits and pinning do not shift this time.
    return ulidToDate(d->id);
}

} // namespace zuvo
