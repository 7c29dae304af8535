/*
 * Reads and changes the messages of a channel: fetching, sending, editing, deleting, reacting,
 * pinning and searching. The methods build a path from encoded ids, await one request on m_http
 * with the options from auth(), then decode the answer or drop it. The list reads all go through
 * readMessageList and so treat odd answers alike. Members of the client are used only to start the
 * request; after the wait a method works on the response alone. Nothing is caught here, so a
 * failed request reaches whoever awaits the task as an exception.
 */
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

// Sent as "limit" by fetchMessages; callers cannot change it and reach other messages through its
// "before" argument.
constexpr int messagePageSize = 50;
// fetchPinnedMessages makes a single request, so this is the most pins it asks for.
constexpr int pinnedLimit = 100;

QString channelPath(const QString &channelId)
{
    return QStringLiteral("/channels/") + pathSegment(channelId);
}

QString messagePath(const QString &channelId, const QString &messageId)
{
    return channelPath(channelId) + QStringLiteral("/messages/") + pathSegment(messageId);
}

QString reactionPath(const QString &channelId, const QString &messageId, const QString &emoji)
{
    // The emoji itself is the key; encoding it is the only change.
    return messagePath(channelId, messageId) + QStringLiteral("/reactions/") + pathSegment(emoji);
}

// A JSON array, or an object's "messages" array; anything else is no
// messages. Rows that are not objects are skipped; a row that does not read
// fails the whole list.
QList<StoatMessage> readMessageList(const boost::json::value &answer)
{
    const boost::json::array *rows = answer.if_array();
    if (const boost::json::object *object = answer.if_object()) {
        // A "messages" key of another type sets rows back to null, which ends in an empty list,
        // not an error.
        if (const boost::json::value *messages = object->if_contains("messages"))
            rows = messages->if_array();
    }
    QList<StoatMessage> messages;
    if (!rows)
        return messages;
    // An upper bound: skipped rows leave the list shorter than this.
    messages.reserve(qsizetype(rows->size()));
    for (const boost::json::value &row : *rows) {
        if (const boost::json::object *object = row.if_object())
            messages.append(StoatMessage::fromJson(*object));
    }
    return messages;
}

bool isEmptyAnswer(const boost::json::value &answer)
{
    // An empty JSON answer decodes to null; an empty answer of another
    // content type (204) stays as empty text.
    return answer.is_null() || (answer.is_string() && answer.get_string().empty());
}

} // namespace

// Parameters are taken by value because the coroutine frame has to own them while the request is
// pending.
QCoro::Task<QList<StoatMessage>> StoatClient::fetchMessages(QString channelId,
                                                            std::optional<QString> before)
{
    HttpQuery query { { QStringLiteral("limit"), QString::number(messagePageSize) } };
    // Without a value the key is left out altogether, not sent empty.
    if (before)
        query.append({ QStringLiteral("before"), *before });
    const HttpResponse response = co_await m_http->get(
        channelPath(channelId) + QStringLiteral("/messages"), auth(), std::move(query));
    co_return readMessageList(response.data);
}

// Gives the id of the new message, or none when the server accepted the request but named no id.
// None is therefore not a failure: failures throw.
QCoro::Task<std::optional<QString>> StoatClient::sendMessage(QString channelId, QString content,
                                                             QString nonce,
                                                             QStringList attachmentIds,
                                                             MessageReplies replies)
{
    boost::json::array replyList;
    // A reply to "A" with a mention becomes {"id": "A", "mention": true}. Without replies the body
    // still carries an empty array.
    for (const MessageReply &reply : replies)
        replyList.push_back(boost::json::object { { "id", json::toJsonString(reply.id) },
                                                  { "mention", reply.mention } });
    boost::json::object body { { "content", json::toJsonString(content) },
                               { "nonce", json::toJsonString(nonce) },
                               { "replies", std::move(replyList) } };
    // Unlike "replies", this key is present only when there is something to attach.
    if (!attachmentIds.isEmpty())
        body["attachments"] = json::toJsonArray(attachmentIds);

    const HttpResponse response
        = co_await m_http->post(channelPath(channelId) + QStringLiteral("/messages"),
                                boost::json::value(std::move(body)), auth());
    // Has to come before the answer is read as an object, which an empty answer is not.
    if (isEmptyAnswer(response.data))
        co_return std::nullopt;
    const boost::json::value *id = json::field(json::asObject(response.data), "_id");
    if (!id)
        co_return std::nullopt;
    co_return json::textOf(*id);
}

QCoro::Task<void> StoatClient::editMessage(QString channelId, QString messageId, QString content)
{
    boost::json::object body { { "content", json::toJsonString(content) } };
    co_await m_http->patch(messagePath(channelId, messageId), boost::json::value(std::move(body)),
                           auth());
}

QCoro::Task<void> StoatClient::deleteMessage(QString channelId, QString messageId)
{
    co_await m_http->deleteResource(messagePath(channelId, messageId), auth());
}

QCoro::Task<void> StoatClient::reactMessage(QString channelId, QString messageId, QString emoji)
{
    co_await m_http->put(reactionPath(channelId, messageId, emoji), {}, auth());
}

// Builds the same path as reactMessage, so the emoji must be passed in the same form to name the
// same reaction.
QCoro::Task<void> StoatClient::unreactMessage(QString channelId, QString messageId, QString emoji)
{
    co_await m_http->deleteResource(reactionPath(channelId, messageId, emoji), auth());
}

QCoro::Task<void> StoatClient::pinMessage(QString channelId, QString messageId)
{
    co_await m_http->post(messagePath(channelId, messageId) + QStringLiteral("/pin"), {}, auth());
}

// Pinning and unpinning share one path; only the HTTP method tells them apart.
QCoro::Task<void> StoatClient::unpinMessage(QString channelId, QString messageId)
{
    co_await m_http->deleteResource(messagePath(channelId, messageId) + QStringLiteral("/pin"),
                                    auth());
}

QCoro::Task<QList<StoatMessage>> StoatClient::fetchPinnedMessages(QString channelId)
{
    // Pins have no listing call of their own here: this is the channel search with a "pinned"
    // filter in place of a query text.
    boost::json::object body { { "pinned", true }, { "limit", pinnedLimit } };
    const HttpResponse response
        = co_await m_http->post(channelPath(channelId) + QStringLiteral("/search"),
                                boost::json::value(std::move(body)), auth());
    co_return readMessageList(response.data);
}

// The limit goes out as given, so its range is up to the caller.
QCoro::Task<QList<StoatMessage>> StoatClient::searchMessages(QString channelId, QString query,
                                                             int limit)
{
    boost::json::object body { { "query", json::toJsonString(query) },
                               { "limit", limit },
                               { "sort", "Relevance" } };
    const HttpResponse response
        = co_await m_http->post(channelPath(channelId) + QStringLiteral("/search"),
                                boost::json::value(std::move(body)), auth());
    co_return readMessageList(response.data);
}

} // namespace zuvo
