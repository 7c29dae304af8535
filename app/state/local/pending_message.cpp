/*
 * Holds a queued message in a shared const block of fields and converts it to and from JSON.
 * Copies share the block, so withAuthorId() builds a new one and leaves the message it is called
 * on unchanged.
 */
#include "state/local/pending_message.h"

#include "core/models/json_reader.h"

#include <boost/json/array.hpp>

namespace zuvo {

PendingMessage::PendingMessage()
{
    // Default-constructed messages share this one block instead of allocating their own.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

PendingMessage::PendingMessage(Fields fields) : d(std::make_shared<const Fields>(std::move(fields)))
{ }

PendingMessage PendingMessage::fromJson(const boost::json::object &json)
{
    return PendingMessage(Fields {
        .channelId = json::strictText(json, "channelId", QString()),
        .content = json::strictText(json, "content", QString()),
        .nonce = json::strictText(json, "nonce", QString()),
        .replies = json::textList(json, "replies"),
        .attachmentIds = json::textList(json, "attachmentIds"),
        .authorId = json::strictText(json, "authorId", QString()),
    });
}

PendingMessage PendingMessage::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

boost::json::object PendingMessage::toJson() const
{
    boost::json::object object;
    object["channelId"] = json::toJsonString(d->channelId);
    object["content"] = json::toJsonString(d->content);
    object["nonce"] = json::toJsonString(d->nonce);
    object["replies"] = json::toJsonArray(d->replies);
    object["attachmentIds"] = json::toJsonArray(d->attachmentIds);
    // An unknown author is left out rather than written as empty text; fromJson() reads the
    // missing key back as empty, so nothing is lost.
    if (!d->authorId.isEmpty())
        object["authorId"] = json::toJsonString(d->authorId);
    return object;
}

PendingMessage PendingMessage::withAuthorId(const QString &authorId) const
{
    Fields fields = *d;
    fields.authorId = authorId;
    return PendingMessage(std::move(fields));
}

} // namespace zuvo
