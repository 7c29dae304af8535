/*
 * Plays the chat API of a server from lists of users, channels and messages held in memory. Each
 * request passes a common wrapper that checks that the chat still exists and that the token is
 * accepted; the handler then validates the input, changes the records in place and answers with
 * the result. Message changes also call optional hooks, through which other parts can learn of
 * them. Message lists run from oldest to newest, which paging and search depend on.
 */
#include "standin_chat.h"

#include "standin_json.h"

#include <QDateTime>
#include <algorithm>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Compared with QString::size, which counts UTF-16 units: an emoji outside the basic plane counts
// as two.
constexpr int maxContentLength = 2000;
constexpr int defaultPageSize = 50;
constexpr int maxPageSize = 100;

// Takes a null pointer too, so the result of if_contains can be passed straight in. A missing
// value and one of another type both give an empty string.
QString text(const json::value *value)
{
    if (!value || !value->is_string())
        return {};
    const json::string &string = value->get_string();
    return QString::fromUtf8(string.data(), qsizetype(string.size()));
}

QString idOf(const json::object &object)
{
    return text(object.if_contains("_id"));
}

json::string toJson(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    return json::string(json::string_view(utf8.constData(), size_t(utf8.size())));
}

StandinReply failure(int status, const char *type)
{
    return StandinReply::error(status, type);
}

StandinReply notFound()
{
    return failure(404, "NotFound");
}

StandinReply invalid()
{
    return failure(400, "FailedValidation");
}

// Stores the record in place of the one with its "_id", else at the end.
void replaceOrAppend(QList<json::object> &records, json::object record)
{
    // Read before the record is moved from. Records without an id share the empty one, so a second
    // such record replaces the first.
    const QString id = idOf(record);
    for (json::object &existing : records) {
        if (idOf(existing) == id) {
            existing = std::move(record);
            return;
        }
    }
    records.append(std::move(record));
}

// Crockford base-32 digits, most significant first.
QString base32(quint64 value, int digits)
{
    // The digits stand in ascending ASCII order, so texts of equal length sort like the numbers
    // they encode.
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    QString out(digits, QLatin1Char('0'));
    // Fills from the right, five bits at a time: 33 with two digits gives 1 for the low bits, then
    // 33 >> 5 = 1, so "11". Bits that do not fit into the digits are dropped.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = QLatin1Char(alphabet[value & 31]);
        value >>= 5;
    }
    return out;
}

// An integer of the body in [minimum, maximum], the fallback when missing;
// none for anything else.
std::optional<int> boundedInteger(const json::value *value, int fallback, int minimum, int maximum)
{
    if (!value || value->is_null())
        return fallback;
    // A number written with a fraction, such as 20.0, is parsed as a double and refused.
    if (!value->is_int64() && !value->is_uint64())
        return std::nullopt;
    const auto number = value->to_number<qint64>();
    // The range is checked in 64 bits, before the value is narrowed to int.
    if (number < minimum || number > maximum)
        return std::nullopt;
    return int(number);
}

} // namespace

// m_self is a shared cell that holds this. The routes keep only weak references to it, so they
// notice when the chat is gone although the server still has them.
StandinChat::StandinChat(StandinServer &server)
    : m_server(&server), m_self(std::make_shared<StandinChat *>(this))
{
    addRoutes();
}

StandinChat::~StandinChat() = default;

QString StandinChat::nextId()
{
    // Time first, then a counter: ids made later always sort later, also
    // within one millisecond.
    static qint64 lastMs = 0;
    static quint64 counter = 0;
    // Never goes back, even when the system clock does, so later ids keep sorting later.
    lastMs = std::max(lastMs, QDateTime::currentMSecsSinceEpoch());
    // Ten digits of time and sixteen of counter make 26 characters. The counter is not reset when
    // the millisecond changes, and both statics are shared by all chats in the process.
    return base32(quint64(lastMs), 10) + base32(++counter, 16);
}

void StandinChat::addUser(Json user)
{
    replaceOrAppend(m_users, std::move(user));
}

void StandinChat::addChannel(Json channel)
{
    replaceOrAppend(m_channels, std::move(channel));
}

void StandinChat::addMessage(Json message)
{
    // Appended without a look at ids or order. Callers add messages from oldest to newest with
    // rising ids, since listMessages compares ids to find its page.
    m_messages[text(message.if_contains("channel"))].append(std::move(message));
}

// Returns a copy, and an empty object for an unknown id. Handlers that change a user look for the
// stored record themselves.
json::object StandinChat::user(const QString &id) const
{
    for (const Json &user : m_users) {
        if (idOf(user) == id)
            return user;
    }
    return {};
}

json::object StandinChat::channel(const QString &id) const
{
    for (const Json &channel : m_channels) {
        if (idOf(channel) == id)
            return channel;
    }
    // Channels held here win over those the findChannel hook supplies. An empty object means that
    // neither knows the id.
    return findChannel ? findChannel(id) : Json {};
}

QList<json::object> StandinChat::channels() const
{
    return m_channels;
}

QList<json::object> StandinChat::messages(const QString &channelId) const
{
    return m_messages.value(channelId);
}

// Three levels: the tokenAccepted hook decides alone when it is set, otherwise the token must
// equal acceptedToken, and with neither set each token that is not empty passes.
bool StandinChat::authorised(const StandinRequest &request) const
{
    const QByteArray token = request.header("x-session-token");
    if (tokenAccepted)
        return !token.isEmpty() && tokenAccepted(QString::fromUtf8(token));
    if (acceptedToken.isEmpty())
        return !token.isEmpty();
    return token == acceptedToken.toUtf8();
}

void StandinChat::route(const QByteArray &method, const QString &pattern,
                        std::function<StandinReply(const StandinRequest &)> handler)
{
    if (!m_server)
        return;
    // Captured in place of this, because the server may call the handler after the chat has been
    // destroyed. Such a request gets 404.
    std::weak_ptr<StandinChat *> self = m_self;
    m_server->route(method, pattern, [self, handler](const StandinRequest &request) {
        const std::shared_ptr<StandinChat *> alive = self.lock();
        if (!alive)
            return notFound();
        // Checked before the handler runs, so a bad token gives 401 even when the target does not
        // exist.
        if (!(*alive)->authorised(request))
            return failure(401, "Unauthorized");
        return handler(request);
    });
}

void StandinChat::route(const QByteArray &method, const QString &pattern,
                        StandinReply (StandinChat::*handler)(const StandinRequest &))
{
    // The plain this is enough here: the overload above calls the handler only after it has found
    // the chat alive.
    route(method, pattern,
          [this, handler](const StandinRequest &request) { return (this->*handler)(request); });
}

void StandinChat::addRoutes()
{
    // Later routes win: "@me" is registered after ":user".
    route("GET", QStringLiteral("/api/users/:user"), [this](const StandinRequest &request) {
        const Json found = user(request.params.value(QStringLiteral("user")));
        return found.empty() ? notFound() : StandinReply::json(found);
    });
    route("GET", QStringLiteral("/api/users/@me"), [this](const StandinRequest &) {
        const Json self = user(selfId);
        return self.empty() ? notFound() : StandinReply::json(self);
    });
    route("PATCH", QStringLiteral("/api/users/@me"), &StandinChat::patchSelf);
    route("PATCH", QStringLiteral("/api/users/@me/username"), &StandinChat::changeUsername);
    route("PUT", QStringLiteral("/api/users/:user/friend"), &StandinChat::addFriend);
    route("DELETE", QStringLiteral("/api/users/:user/friend"), &StandinChat::removeFriend);
    route("DELETE", QStringLiteral("/api/users/:user/block"), &StandinChat::unblock);
    route("GET", QStringLiteral("/api/users/:user/dm"), &StandinChat::openDm);

    route("GET", QStringLiteral("/api/channels/:channel/messages"), &StandinChat::listMessages);
    route("POST", QStringLiteral("/api/channels/:channel/messages"), &StandinChat::createMessage);
    route("PATCH", QStringLiteral("/api/channels/:channel/messages/:message"),
          &StandinChat::editMessage);
    route("DELETE", QStringLiteral("/api/channels/:channel/messages/:message"),
          &StandinChat::deleteMessage);
    route("PUT", QStringLiteral("/api/channels/:channel/messages/:message/reactions/:emoji"),
          [this](const StandinRequest &request) { return react(request, true); });
    route("DELETE", QStringLiteral("/api/channels/:channel/messages/:message/reactions/:emoji"),
          [this](const StandinRequest &request) { return react(request, false); });
    route("POST", QStringLiteral("/api/channels/:channel/messages/:message/pin"),
          [this](const StandinRequest &request) { return pin(request, true); });
    route("DELETE", QStringLiteral("/api/channels/:channel/messages/:message/pin"),
          [this](const StandinRequest &request) { return pin(request, false); });
    route("POST", QStringLiteral("/api/channels/:channel/search"), &StandinChat::search);
}

StandinReply StandinChat::patchSelf(const StandinRequest &request)
{
    if (!request.json.is_object())
        return invalid();
    const Json &body = request.json.get_object();
    // Points at the stored record, so the assignments below change the user list directly.
    Json *self = nullptr;
    for (Json &user : m_users) {
        if (idOf(user) == selfId)
            self = &user;
    }
    if (!self)
        return notFound();

    if (const json::value *status = body.if_contains("status")) {
        if (!status->is_object())
            return invalid();
        static const QStringList presences { QStringLiteral("Online"), QStringLiteral("Idle"),
                                             QStringLiteral("Focus"), QStringLiteral("Busy"),
                                             QStringLiteral("Invisible") };
        const json::value *presence = status->get_object().if_contains("presence");
        // Null is let through as well as the listed names; another text, or a value that is no
        // string, is refused.
        if (presence && !presence->is_null() && !presences.contains(text(presence)))
            return invalid();
        const json::value *statusText = status->get_object().if_contains("text");
        if (statusText && !statusText->is_null() && !statusText->is_string())
            return invalid();

        // Starts from the present status, so the patch is applied on top of it. Indexing a missing
        // key creates a null, which counts as an empty status here.
        Json current = (*self)["status"].is_object() ? (*self)["status"].get_object() : Json {};
        (*self)["status"] = withPatch(std::move(current), status->get_object());
    }
    if (const json::value *avatar = body.if_contains("avatar")) {
        // The string is taken as the file id and doubles as the file name. Whether such an upload
        // exists is not checked.
        if (!avatar->is_string())
            return invalid();
        (*self)["avatar"] = Json { { "_id", *avatar },
                                   { "tag", "avatars" },
                                   { "filename", *avatar },
                                   { "content_type", "image/png" } };
    }
    return StandinReply::json(*self);
}

StandinReply StandinChat::changeUsername(const StandinRequest &request)
{
    if (!request.json.is_object())
        return invalid();
    const Json &body = request.json.get_object();
    const json::value *username = body.if_contains("username");
    const json::value *given = body.if_contains("password");
    if (!username || !username->is_string() || !given || !given->is_string())
        return invalid();
    // The password is judged before the new name, so a wrong password gives 401 whether or not the
    // name would be allowed.
    if (text(given) != password)
        return failure(401, "InvalidCredentials");
    const QString name = text(username);
    // Names of 2 to 32 UTF-16 units pass, both ends included.
    if (name.size() < 2 || name.size() > 32 || name.contains(QLatin1Char(' ')))
        return invalid();

    Json *self = nullptr;
    // One pass finds the own record and looks for the name among the others. As the own record is
    // not compared, a user may change just the case of their name, such as "alice" to "Alice".
    for (Json &user : m_users) {
        if (idOf(user) == selfId)
            self = &user;
        else if (text(user.if_contains("username")).compare(name, Qt::CaseInsensitive) == 0)
            return failure(409, "UsernameTaken");
    }
    if (!self)
        return notFound();
    (*self)["username"] = *username;
    return StandinReply::json(*self);
}

// Keeps both views of a relation in step: the "relationship" of the other user and the row for
// that user in the "relations" of the signed-in one. "None" stays as a value on the other user but
// removes the row.
void StandinChat::setRelationship(const QString &userId, const char *relationship)
{
    const bool none = qstrcmp(relationship, "None") == 0;
    for (Json &user : m_users) {
        const QString id = idOf(user);
        if (id == userId) {
            user["relationship"] = relationship;
        } else if (id == selfId) {
            // The signed-in user lists its relations as rows {"_id", "status"}.
            json::array relations;
            // Copies the rows of other users and leaves out the old one for this user, so the row
            // added below is the only one.
            if (const json::value *old = user.if_contains("relations"); old && old->is_array()) {
                for (const json::value &row : old->get_array()) {
                    if (!row.is_object() || idOf(row.get_object()) != userId)
                        relations.push_back(row);
                }
            }
            if (!none)
                relations.push_back(Json { { "_id", toJson(userId) }, { "status", relationship } });
            user["relations"] = std::move(relations);
        }
    }
}

StandinReply StandinChat::addFriend(const StandinRequest &request)
{
    const QString id = request.params.value(QStringLiteral("user"));
    if (id == selfId)
        return failure(400, "InvalidOperation");
    const Json other = user(id);
    if (other.empty())
        return notFound();
    // Relations that already settle the matter are refused first. What remains is a request from
    // the other side, which becomes a friendship, or no relation yet, which becomes an outgoing
    // request.
    const QString relationship = text(other.if_contains("relationship"));
    if (relationship == QLatin1String("Friend"))
        return failure(409, "AlreadyFriends");
    if (relationship == QLatin1String("Outgoing"))
        return failure(409, "AlreadySentRequest");
    if (relationship == QLatin1String("Blocked"))
        return failure(403, "Blocked");
    if (relationship == QLatin1String("BlockedOther"))
        return failure(403, "BlockedByOther");
    setRelationship(id, relationship == QLatin1String("Incoming") ? "Friend" : "Outgoing");
    // Looked up again, because other is a copy made before the change.
    return StandinReply::json(user(id));
}

StandinReply StandinChat::removeFriend(const StandinRequest &request)
{
    const QString id = request.params.value(QStringLiteral("user"));
    const Json other = user(id);
    if (other.empty())
        return notFound();
    // One route ends a friendship, declines an incoming request and withdraws an outgoing one.
    // Other relations, blocks included, answer 400 and stay as they are.
    static const QStringList removable { QStringLiteral("Friend"), QStringLiteral("Incoming"),
                                         QStringLiteral("Outgoing") };
    if (!removable.contains(text(other.if_contains("relationship"))))
        return failure(400, "NoEffect");
    setRelationship(id, "None");
    return StandinReply::json(user(id));
}

StandinReply StandinChat::unblock(const StandinRequest &request)
{
    const QString id = request.params.value(QStringLiteral("user"));
    const Json other = user(id);
    if (other.empty())
        return notFound();
    // Only a block set by the signed-in user can be lifted; "BlockedOther" answers 400.
    if (text(other.if_contains("relationship")) != QLatin1String("Blocked"))
        return failure(400, "NoEffect");
    setRelationship(id, "None");
    return StandinReply::json(user(id));
}

StandinReply StandinChat::openDm(const StandinRequest &request)
{
    const QString id = request.params.value(QStringLiteral("user"));
    if (user(id).empty())
        return notFound();
    // Asking for a DM with oneself means the saved-messages channel.
    const bool saved = id == selfId;
    for (const Json &channel : m_channels) {
        const QString type = text(channel.if_contains("channel_type"));
        if (saved && type == QLatin1String("SavedMessages")
            && text(channel.if_contains("user")) == selfId)
            return StandinReply::json(channel);
        // When the saved channel is wanted, no other channel can match, so the recipients need no
        // look.
        if (saved || type != QLatin1String("DirectMessage"))
            continue;
        const json::value *recipients = channel.if_contains("recipients");
        if (!recipients || !recipients->is_array())
            continue;
        QStringList ids;
        for (const json::value &recipient : recipients->get_array())
            ids.append(text(&recipient));
        // Both ids must be listed, in whichever order, so a DM the other side opened is found too.
        if (ids.contains(selfId) && ids.contains(id))
            return StandinReply::json(channel);
    }

    Json channel;
    channel["_id"] = toJson(nextId());
    if (saved) {
        channel["channel_type"] = "SavedMessages";
        channel["user"] = toJson(selfId);
    } else {
        channel["channel_type"] = "DirectMessage";
        channel["active"] = true;
        channel["recipients"] = json::array { toJson(selfId), toJson(id) };
    }
    // Stored before the answer, so the next call for the same user finds this channel instead of
    // making another.
    addChannel(channel);
    return StandinReply::json(channel);
}

StandinReply StandinChat::listMessages(const StandinRequest &request)
{
    const QString channelId = request.params.value(QStringLiteral("channel"));
    if (channel(channelId).empty())
        return notFound();
    // Stays true when no limit is given, so the default page size passes the check below. Text
    // that is no number sets it to false and is refused.
    bool numeric = true;
    int limit = defaultPageSize;
    if (request.query.hasQueryItem(QStringLiteral("limit")))
        limit = request.query.queryItemValue(QStringLiteral("limit")).toInt(&numeric);
    if (!numeric || limit < 1 || limit > maxPageSize)
        return invalid();

    const QList<Json> all = m_messages.value(channelId);
    qsizetype end = all.size(); // messages [0, end) are older than "before"
    if (request.query.hasQueryItem(QStringLiteral("before"))) {
        const QString before
            = request.query.queryItemValue(QStringLiteral("before"), QUrl::FullyDecoded);
        end = 0;
        // Stops at the given message or at the first id that is not smaller, so an id that is not
        // in the list still marks a position. With ids A, B, C, D and "before" C, end becomes 2
        // and a limit of 1 gives B.
        while (end < all.size() && idOf(all.at(end)) != before && idOf(all.at(end)) < before)
            ++end;
    }
    json::array page;
    // Walks back from the newest message in range, so the page is newest first. With end at 0 the
    // loop does not run and the page is empty.
    for (qsizetype i = end - 1; i >= 0 && qsizetype(page.size()) < limit; --i)
        page.push_back(all.at(i));
    return StandinReply::json(page);
}

bool StandinChat::isBlocked(const QString &content) const
{
    return std::any_of(blockedWords.cbegin(), blockedWords.cend(), [&content](const QString &word) {
        // An empty word would be found in each text and block them all, so it is skipped.
        return !word.isEmpty() && content.contains(word, Qt::CaseInsensitive);
    });
}

// Returns the refusal to send, or nothing when the request may go on. After that the callers can
// take the body as an object without another check.
std::optional<StandinReply> StandinChat::rejectChannelBody(const StandinRequest &request) const
{
    if (channel(request.params.value(QStringLiteral("channel"))).empty())
        return notFound();
    if (!request.json.is_object())
        return invalid();
    return std::nullopt;
}

StandinReply StandinChat::createMessage(const StandinRequest &request)
{
    if (std::optional<StandinReply> rejected = rejectChannelBody(request))
        return *rejected;
    const QString channelId = request.params.value(QStringLiteral("channel"));
    const Json &body = request.json.get_object();

    const json::value *content = body.if_contains("content");
    // Null counts as no content; whether the message may lack text is decided once the attachments
    // are known.
    if (content && !content->is_null() && !content->is_string())
        return invalid();
    const QString contentText = text(content);
    json::array attachments;
    if (const json::value *ids = body.if_contains("attachments"); ids && !ids->is_null()) {
        if (!ids->is_array() || ids->get_array().size() > 5)
            return invalid();
        for (const json::value &id : ids->get_array()) {
            if (!id.is_string())
                return invalid();
            // An unknown upload, or no findUpload hook, does not stop the message: the id serves
            // as the file name, the type becomes application/octet-stream and the size is left
            // out.
            const std::optional<UploadedFile> file
                = findUpload ? findUpload(text(&id)) : std::nullopt;
            Json attachment { { "_id", id }, { "tag", "attachments" } };
            attachment["filename"] = file ? json::value(toJson(file->filename)) : id;
            attachment["content_type"] = file && !file->contentType.isEmpty()
                ? toJson(file->contentType)
                : json::string("application/octet-stream");
            if (file)
                attachment["size"] = file->size;
            attachments.push_back(std::move(attachment));
        }
    }
    json::array replies;
    if (const json::value *list = body.if_contains("replies"); list && !list->is_null()) {
        if (!list->is_array())
            return invalid();
        for (const json::value &reply : list->get_array()) {
            // Only the id of each reply is kept, and it is not checked against the messages of the
            // channel.
            const json::value *id
                = reply.is_object() ? reply.get_object().if_contains("id") : nullptr;
            if (!id || !id->is_string())
                return invalid();
            replies.push_back(*id);
        }
    }
    // A text of exactly 2000 units still passes.
    if (contentText.size() > maxContentLength)
        return invalid();
    // Attachments can stand in for text, but replies alone cannot.
    if (contentText.isEmpty() && attachments.empty())
        return failure(400, "EmptyMessage");
    if (isBlocked(contentText))
        return failure(422, "ContentBlocked");

    // A resend with a nonce already seen gives the message it made.
    const QString nonce = text(body.if_contains("nonce"));
    // Comes after the checks, so a resend has to pass them too. The early return adds no second
    // message and does not call the hook again. Nonces are compared within one channel.
    if (!nonce.isEmpty()) {
        for (const Json &existing : m_messages.value(channelId)) {
            if (text(existing.if_contains("nonce")) == nonce)
                return StandinReply::json(existing);
        }
    }

    Json message;
    message["_id"] = toJson(nextId());
    if (!nonce.isEmpty())
        message["nonce"] = toJson(nonce);
    message["channel"] = toJson(channelId);
    message["author"] = toJson(selfId);
    message["content"] = toJson(contentText);
    if (!attachments.empty())
        message["attachments"] = std::move(attachments);
    if (!replies.empty())
        message["replies"] = std::move(replies);
    // Stored before the hook is called, so a hook that reads the channel's messages already finds
    // this one.
    addMessage(message);
    if (onMessageCreated)
        onMessageCreated(message);
    return StandinReply::json(message);
}

// The result points into the stored list: changes through it take effect at once, and it is valid
// only until that list is changed.
json::object *StandinChat::findMessage(const StandinRequest &request)
{
    auto found = m_messages.find(request.params.value(QStringLiteral("channel")));
    if (found == m_messages.end())
        return nullptr;
    const QString id = request.params.value(QStringLiteral("message"));
    for (Json &message : *found) {
        if (idOf(message) == id)
            return &message;
    }
    return nullptr;
}

StandinReply StandinChat::editMessage(const StandinRequest &request)
{
    Json *message = findMessage(request);
    if (!message)
        return notFound();
    // Checked before the body, so a message by someone else answers 403 whatever the edit
    // contains.
    if (text(message->if_contains("author")) != selfId)
        return failure(403, "CannotEditMessage");
    const json::value *content
        = request.json.is_object() ? request.json.get_object().if_contains("content") : nullptr;
    if (!content || !content->is_string() || text(content).size() > maxContentLength)
        return invalid();
    if (isBlocked(text(content)))
        return failure(422, "ContentBlocked");
    (*message)["content"] = *content;
    (*message)["edited"] = toJson(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // A copy for the hook and the answer, so the reply does not depend on what the hook does to
    // the list. The hook gets the whole message and, apart from it, just the changed fields.
    const Json edited = *message;
    if (onMessageUpdated)
        onMessageUpdated(
            edited,
            Json { { "content", edited.at("content") }, { "edited", edited.at("edited") } });
    return StandinReply::json(edited);
}

StandinReply StandinChat::deleteMessage(const StandinRequest &request)
{
    const Json *message = findMessage(request);
    if (!message)
        return notFound();
    const QString channelId = request.params.value(QStringLiteral("channel"));
    // Copied first, because message no longer points at this record once it is removed.
    const QString messageId = idOf(*message);
    QList<Json> &list = m_messages[channelId];
    // The distance from the start of the list is the index: for the third message it is 2. This
    // holds because findMessage returned a pointer into this same list and nothing has changed it
    // since.
    list.removeAt(message - list.constData());
    if (onMessageDeleted)
        onMessageDeleted(channelId, messageId);
    return StandinReply::empty();
}

StandinReply StandinChat::react(const StandinRequest &request, bool add)
{
    Json *message = findMessage(request);
    if (!message)
        return notFound();
    const QString emoji = request.params.value(QStringLiteral("emoji"));
    if (emoji.isEmpty())
        return invalid();
    const json::string key = toJson(emoji);
    const json::string self = toJson(selfId);

    // Works on a copy that is written back at the end. Indexing a missing "reactions" leaves a
    // null in the message, which the last step replaces or erases.
    Json reactions
        = (*message)["reactions"].is_object() ? (*message)["reactions"].get_object() : Json {};
    json::array users = reactions[key].is_array() ? reactions[key].get_array() : json::array {};
    const auto mine = std::find(users.begin(), users.end(), json::value(self));
    // True when an absent reaction is added or a present one removed. Repeating either request
    // changes nothing, calls no hook and still succeeds.
    const bool changed = add == (mine == users.end());
    if (add && mine == users.end())
        users.push_back(self);
    else if (!add && mine != users.end())
        users.erase(mine);
    // Drops an emoji nobody uses any more, and below the whole field once no emoji is left. With a
    // single user on a single emoji, removing that reaction erases both.
    if (users.empty())
        reactions.erase(key);
    else
        reactions[key] = std::move(users);
    if (reactions.empty())
        message->erase("reactions");
    else
        (*message)["reactions"] = std::move(reactions);
    if (changed && onReactionChanged)
        onReactionChanged(request.params.value(QStringLiteral("channel")), idOf(*message), emoji,
                          add);
    return StandinReply::empty();
}

StandinReply StandinChat::pin(const StandinRequest &request, bool pinned)
{
    Json *message = findMessage(request);
    if (!message)
        return notFound();
    const json::value *current = message->if_contains("pinned");
    // A missing flag, or one that is no boolean, counts as not pinned.
    const bool isPinned = current && current->is_bool() && current->get_bool();
    // Unlike a repeated reaction, a repeated pin or unpin is an error.
    if (pinned == isPinned)
        return failure(400, pinned ? "AlreadyPinned" : "NotPinned");
    if (pinned)
        (*message)["pinned"] = true;
    else
        message->erase("pinned");
    // An unpinned message has lost its "pinned" key, so the hook learns of the change from the
    // explicit false in the patch.
    if (onMessageUpdated)
        onMessageUpdated(Json(*message), Json { { "pinned", pinned } });
    return StandinReply::empty();
}

StandinReply StandinChat::search(const StandinRequest &request)
{
    if (std::optional<StandinReply> rejected = rejectChannelBody(request))
        return *rejected;
    const QString channelId = request.params.value(QStringLiteral("channel"));
    const Json &body = request.json.get_object();

    const json::value *query = body.if_contains("query");
    const json::value *pinned = body.if_contains("pinned");
    if ((query && !query->is_null() && !query->is_string())
        || (pinned && !pinned->is_null() && !pinned->is_bool()))
        return invalid();
    const QString queryText = text(query);
    const bool pinnedOnly = pinned && pinned->is_bool() && pinned->get_bool();
    // An empty text is allowed only together with "pinned": true, which then lists all pinned
    // messages.
    if (queryText.isEmpty() && !pinnedOnly)
        return invalid();
    const std::optional<int> limit
        = boundedInteger(body.if_contains("limit"), defaultPageSize, 1, maxPageSize);
    // A missing limit has become 50 by now; 0 and 101 are refused.
    if (!limit)
        return invalid();
    // Only a missing "sort" falls back to relevance. A value that is no string turns into an empty
    // text and is refused below.
    const QString sort
        = body.contains("sort") ? text(body.if_contains("sort")) : QStringLiteral("Relevance");
    if (sort != QLatin1String("Relevance") && sort != QLatin1String("Latest")
        && sort != QLatin1String("Oldest"))
        return invalid();

    QList<Json> hits;
    // Both filters apply together: with a text and "pinned", a message must satisfy both. The text
    // may appear anywhere in the content, in either case.
    for (const Json &message : m_messages.value(channelId)) {
        const json::value *flag = message.if_contains("pinned");
        if (pinnedOnly && !(flag && flag->is_bool() && flag->get_bool()))
            continue;
        if (!queryText.isEmpty()
            && !text(message.if_contains("content")).contains(queryText, Qt::CaseInsensitive))
            continue;
        hits.append(message);
    }
    // Without a ranking of its own the stand-in takes relevance as recency.
    if (sort != QLatin1String("Oldest"))
        std::reverse(hits.begin(), hits.end());
    json::array page;
    // Cut after sorting, so the limit keeps the first messages of the chosen order: with five hits
    // and a limit of 2, "Latest" gives the two newest and "Oldest" the two oldest.
    for (qsizetype i = 0; i < hits.size() && i < *limit; ++i)
        page.push_back(hits.at(i));
    return StandinReply::json(page);
}

} // namespace zuvo::testing
