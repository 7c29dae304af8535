#pragma once

#include "standin_server.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::testing {

// The chat server's users, relationships, direct messages and messages as
// in-memory state behind the stand-in's "/api" routes. Every route wants a
// session token; answers and error bodies have the chat server's shapes
// (errors as {"type": …}). Route handlers look ids up decoded, so ids holding
// "/", "?" or non-ASCII letters work as long as the client sends each as one
// path segment.
class StandinChat
{
public:
    explicit StandinChat(StandinServer &server);
    ~StandinChat();
    StandinChat(const StandinChat &) = delete;
    StandinChat &operator=(const StandinChat &) = delete;

    // Empty: any non-empty "X-Session-Token" is accepted; otherwise only
    // this one. A request without an accepted token gets 401.
    QString acceptedToken;
    // The signed-in user; addUser() it before asking for "/users/@me".
    QString selfId = QStringLiteral("01HUSERSELF00000000000000");
    // Needed by PATCH "/users/@me/username".
    QString password = QStringLiteral("demo-password");
    // Message text holding one of these (ignoring letter case) is refused
    // by the content filter with 422 {"type": "ContentBlocked"}.
    QStringList blockedWords { QStringLiteral("违禁词") };
    // Called with each message that POST ".../messages" created.
    std::function<void(const boost::json::object &message)> onMessageCreated;
    // Called after an edit, a pin or an unpin, with the message as it is
    // now and the fields that changed ({"content", "edited"} or {"pinned"}).
    std::function<void(const boost::json::object &message, const boost::json::object &changed)>
        onMessageUpdated;
    // Called after DELETE removed a message.
    std::function<void(const QString &channelId, const QString &messageId)> onMessageDeleted;
    // Called when the signed-in user's reaction was added or removed; a
    // request that changes nothing is not reported.
    std::function<void(const QString &channelId, const QString &messageId, const QString &emoji,
                       bool added)>
        onReactionChanged;
    // When set, decides which "X-Session-Token" is accepted instead of
    // acceptedToken (e.g. the tokens that session routes issued).
    std::function<bool(const QString &token)> tokenAccepted;
    // Asked for channels this set does not hold itself, such as the
    // channels of spaces that another route set keeps; empty when unknown.
    std::function<boost::json::object(const QString &id)> findChannel;
    // The file name and content type of an uploaded file by its id, so that
    // a message's attachments describe their files as a real server does;
    // none when unknown (then the id names it, as "application/octet-stream").
    struct UploadedFile
    {
        QString filename;
        QString contentType;
        qint64 size = 0;
    };
    std::function<std::optional<UploadedFile>(const QString &id)> findUpload;

    // Users and channels are stored as given (a user's "relationship" is
    // the signed-in user's relation to it); a later one with the same
    // "_id" replaces the earlier.
    void addUser(boost::json::object user);
    void addChannel(boost::json::object channel);
    // Appends to its "channel" as the newest message.
    void addMessage(boost::json::object message);

    boost::json::object user(const QString &id) const; // empty when unknown
    boost::json::object channel(const QString &id) const; // empty when unknown
    QList<boost::json::object> channels() const; // only those it holds
    QList<boost::json::object> messages(const QString &channelId) const; // oldest first

    // A new time-ordered id (ULID), later than every one given before.
    static QString nextId();

private:
    using Json = boost::json::object;

    void addRoutes();
    bool authorised(const StandinRequest &request) const;
    // The handler runs only for an accepted token.
    void route(const QByteArray &method, const QString &pattern,
               std::function<StandinReply(const StandinRequest &)> handler);
    void route(const QByteArray &method, const QString &pattern,
               StandinReply (StandinChat::*handler)(const StandinRequest &));

    StandinReply patchSelf(const StandinRequest &request);
    StandinReply changeUsername(const StandinRequest &request);
    StandinReply addFriend(const StandinRequest &request);
    StandinReply removeFriend(const StandinRequest &request);
    StandinReply unblock(const StandinRequest &request);
    StandinReply openDm(const StandinRequest &request);
    StandinReply listMessages(const StandinRequest &request);
    // The rejection of a request whose channel is unknown or whose body is
    // not a JSON object; none when it may go on.
    std::optional<StandinReply> rejectChannelBody(const StandinRequest &request) const;
    StandinReply createMessage(const StandinRequest &request);
    StandinReply editMessage(const StandinRequest &request);
    StandinReply deleteMessage(const StandinRequest &request);
    StandinReply react(const StandinRequest &request, bool add);
    StandinReply pin(const StandinRequest &request, bool pinned);
    StandinReply search(const StandinRequest &request);

    // The message named by the route's ":channel" and ":message", or null.
    Json *findMessage(const StandinRequest &request);
    bool isBlocked(const QString &text) const;
    void setRelationship(const QString &userId, const char *relationship);

    QPointer<StandinServer> m_server; // may go first
    // Routes outlive this object inside the server; they hold this weakly.
    std::shared_ptr<StandinChat *> m_self;
    QList<Json> m_users;
    QList<Json> m_channels;
    QHash<QString, QList<Json>> m_messages; // channel id -> messages, oldest first
};

} // namespace zuvo::testing
