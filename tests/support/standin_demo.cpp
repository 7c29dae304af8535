#include "standin_demo.h"

#include "standin_admin.h"
#include "standin_chat.h"
#include "standin_demo_audit.h"
#include "standin_demo_discovery.h"
#include "standin_demo_home.h"
#include "standin_demo_media.h"
#include "standin_demo_pictures.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_session.h"
#include "standin_space_setup.h"
#include "standin_spaces.h"
#include "standin_voice.h"
#include "standin_voice_tip.h"
#include "standin_wallet.h"

#include <QTimer>
#include <QWebSocket>
#include <boost/json.hpp>
#include <iterator>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A missing key and a value that is not a string both give an empty QString, so callers can test
// isEmpty() without checking the JSON first.
QString textOf(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// Compares without converting to QString; a frame with no "type", or one that is not a string,
// matches nothing.
bool hasType(const json::object &frame, std::string_view type)
{
    const json::value *value = frame.if_contains("type");
    return value && value->is_string() && value->get_string() == type;
}

// The event that carries a new message: the message with its type.
json::object messageEvent(const json::object &message)
{
    json::object event { { "type", "Message" } };
    // Entries are copied after "type" is set, so a message that carried its own "type" would
    // overwrite the event's.
    for (const auto &entry : message)
        event[entry.key()] = entry.value();
    return event;
}

// What the peer says, in turn.
const char *const peerAnswers[] = {
    "收到～",
    "哈哈，说得对",
    "我想想……周六下午可以吗？",
    "好的，回头聊 👋",
};

} // namespace

// The user id comes from the seed world, so that the account and the seeded messages, members and
// relations refer to the same user.
DemoCredentials demoCredentials()
{
    return { QStringLiteral("demo@zuvo.test"), QStringLiteral("demo-password"),
             QStringLiteral("13800000000"), QStringLiteral("123456"), demoWorld().selfId };
}

// Describes the seed world as it is built, without any later change; DemoServer::readyFrame()
// gives the live state in the same shape.
json::object demoReadyFrame()
{
    return readyFrameOf(demoWorld());
}

DemoServer::DemoServer(StandinServer &server, QObject *parent)
    : QObject(parent),
      m_server(&server),
      m_world(demoWorld())
      // Registration order matters, later routes win: the extension API and
      // the demo account's session routes answer where the chat would too
      // ("/users/@me", a phone sign-in, a renaming or a deletion then act on
      // the account that "/users/@me" reads).
      ,
      m_chat(std::make_unique<StandinChat>(server)),
      m_spaces(std::make_unique<StandinSpaces>(server)),
      m_zuvo(server),
      m_admin(std::make_unique<StandinAdmin>(server)),
      m_session(std::make_unique<StandinSession>(server)),
      m_events(std::make_unique<StandinEventLink>(server))
{
    const DemoCredentials account = demoCredentials();

    // The root answers the client's start-up probe of a host.
    server.respond("GET", QStringLiteral("/api"),
                   StandinReply::json({ { "revolt", "0.8.0" },
                                        { "features", json::object {} },
                                        { "ws", "wss://" + utf8(server.host()) + "/ws" },
                                        { "app", "https://" + utf8(server.host()) } }));

    // The account takes the first seeded user, so that entry must be the demo user, the one whose
    // id is selfId.
    m_session->addAccount(
        { account.email, account.password, account.phone, m_world.users.first() });
    // Both the session routes and the extension API check SMS codes, so both get the same one.
    m_session->smsCode = account.smsCode;
    m_zuvo.setSmsCode(account.smsCode);
    // A confirmed QR ticket signs the demo account in.
    m_zuvo.setSignInSession(m_session->issueSession(account.userId));

    // The chat holds the people, the direct messages and groups, and every
    // channel's history; the spaces' channels it finds among the spaces'.
    StandinSession *session = m_session.get();
    StandinSpaces *spaces = m_spaces.get();
    m_chat->selfId = m_world.selfId;
    m_chat->password = account.password;
    // The lambda holds the bare session pointer, so the session must exist for as long as the chat
    // can be asked about a token. Tokens the session issues are thereby good on the chat routes
    // too.
    m_chat->tokenAccepted = [session](const QString &token) {
        return session->isValidToken(token);
    };
    m_chat->findChannel = [spaces](const QString &id) {
        // An unknown id gives an empty object, which the chat reads as "no such channel".
        const json::value *channel = spaces->channels.if_contains(utf8(id));
        return channel && channel->is_object() ? channel->get_object() : json::object {};
    };
    m_chat->findUpload = [spaces](const QString &id) -> std::optional<StandinChat::UploadedFile> {
        // Only uploads tagged "attachments" match; an id stored under another tag counts as
        // unknown, and the chat then falls back to its default file description.
        for (const StandinUpload &upload : std::as_const(spaces->uploads)) {
            if (upload.tag == QLatin1String("attachments") && upload.id == id)
                return StandinChat::UploadedFile { QString::fromUtf8(upload.part.fileName),
                                                   QString::fromUtf8(upload.part.contentType),
                                                   qint64(upload.part.bytes.size()) };
        }
        return std::nullopt;
    };
    for (const json::object &user : std::as_const(m_world.users))
        m_chat->addUser(user);
    // addMessage() appends as the newest, so the seed must list each channel's messages oldest
    // first.
    for (const json::object &message : std::as_const(m_world.messages))
        m_chat->addMessage(message);

    // The spaces' own "self" gives way to the demo account.
    m_spaces->users.clear();
    m_spaces->selfId = m_world.selfId;
    m_spaces->embeds = m_world.embeds;
    for (const json::object &user : std::as_const(m_world.users))
        m_spaces->users[textOf(user, "_id").toStdString()] = user;
    for (const json::object &space : std::as_const(m_world.servers))
        m_spaces->servers[textOf(space, "_id").toStdString()] = space;
    for (const json::object &channel : std::as_const(m_world.channels)) {
        // Each channel goes to exactly one holder: those with a "server" to the spaces, direct
        // messages and groups to the chat. readyFrame() joins the two sets again, so a channel
        // held by both would be listed twice.
        if (channel.contains("server"))
            m_spaces->channels[textOf(channel, "_id").toStdString()] = channel;
        else
            m_chat->addChannel(channel);
    }
    for (const json::object &member : std::as_const(m_world.members)) {
        const json::value *id = member.if_contains("_id");
        // A member's "_id" is itself an object, and its "server" field names the space the member
        // is filed under.
        const QString space
            = id && id->is_object() ? textOf(id->get_object(), "server") : QString();
        // The first member of a space finds a null value here, because operator[] inserts one; it
        // has to become an array before the push below.
        json::value &list = m_spaces->members[space.toStdString()];
        if (!list.is_array())
            list = json::array {};
        list.get_array().push_back(member);
    }
    // The invite leads to the first seeded space and that space's first channel, so the seed needs
    // at least one space with one channel.
    m_spaces->invites[m_world.inviteCode.toStdString()]
        = json::object { { "type", "Server" },
                         { "_id", utf8(m_world.inviteCode) },
                         { "server", m_world.servers.first().at("_id") },
                         { "creator", utf8(m_world.peerId) },
                         { "channel", m_world.servers.first().at("channels").at(0) } };

    addHomeDemo(*this);

    // Changes made through the chat routes reach every open link.
    m_chat->onMessageCreated = [this](const json::object &message) {
        sendEvent(messageEvent(message));
        // Only the demo account's own messages in the peer's channel get an answer. The peer's
        // reply is stored with addMessage(), which does not report back here, so the peer never
        // answers itself.
        if (textOf(message, "channel") == m_world.peerChannelId
            && textOf(message, "author") == m_world.selfId)
            answerAsPeer();
    };
    m_chat->onMessageUpdated = [this](const json::object &message, const json::object &changed) {
        // "data" holds just the changed fields, for example {"pinned"} after a pin, and the client
        // merges them into the message it has.
        sendEvent({ { "type", "MessageUpdate" },
                    { "id", message.at("_id") },
                    { "channel", message.at("channel") },
                    { "data", changed } });
    };
    m_chat->onMessageDeleted = [this](const QString &channelId, const QString &messageId) {
        sendEvent({ { "type", "MessageDelete" },
                    { "id", utf8(messageId) },
                    { "channel", utf8(channelId) } });
    };
    m_chat->onReactionChanged = [this](const QString &channelId, const QString &messageId,
                                       const QString &emoji, bool added) {
        // The chat reports only the signed-in user's reactions, hence the fixed "user_id".
        sendEvent({ { "type", added ? "MessageReact" : "MessageUnreact" },
                    { "id", utf8(messageId) },
                    { "channel", utf8(channelId) },
                    { "user_id", utf8(m_world.selfId) },
                    { "emoji", utf8(emoji) } });
    };

    // The seeders add to the parts filled above, so they come after that filling and before the
    // first ready frame below, which then includes what they put into the chat and the spaces.
    seedDemoPictures(m_world, *m_chat, *m_spaces);
    seedDemoMedia(*this);
    seedDemoVoice(server, m_zuvo, *m_admin, m_world);
    // The wallet is seeded first, as an argument, because the voice tips work on what it returns.
    seedDemoVoiceTips(server, seedDemoWallet(server), m_world);
    seedDemoDiscovery(m_world, server, *m_admin, *m_spaces);
    seedDemoAuditLog(m_world, *m_spaces);
    serveSpaceSetup(server, *m_spaces);

    // The server reports a frame before the link answers it, so each
    // sign-in on the link receives the state as it is now.
    m_events->readyFrame = readyFrame();
    connect(&server, &StandinServer::webSocketTextReceived, this, &DemoServer::onLinkFrame);
}

DemoServer::~DemoServer() = default;

// Collects the live state into a fresh DemoWorld and formats it like the seed. Users are looked up
// by the seeded ids, so one created later is not listed, and one that the chat no longer knows is
// left out.
json::object DemoServer::readyFrame() const
{
    DemoWorld now;
    const QString selfId = m_world.selfId;

    // The demo account as its session routes keep it, with the relations
    // the chat keeps.
    for (const json::object &seeded : m_world.users) {
        const QString id = textOf(seeded, "_id");
        json::object user = m_chat->user(id);
        if (id == selfId) {
            // Profile fields come from the session's copy, while "relations" is carried over from
            // the chat's. With no session account, the chat's user is used unchanged.
            json::object account = m_session->user(id);
            if (!account.empty()) {
                if (const json::value *relations = user.if_contains("relations"))
                    account["relations"] = *relations;
                user = std::move(account);
            }
        }
        if (!user.empty())
            now.users.append(std::move(user));
    }

    for (const auto &entry : m_spaces->servers) {
        const json::object &space = entry.value().as_object();
        const QString spaceId = textOf(space, "_id");
        // Spaces the demo account does not belong to are left out along with their members, so
        // leaving a space removes it from the next frame.
        if (!m_spaces->member(spaceId, selfId))
            continue;
        now.servers.append(space);
        if (const json::value *members = m_spaces->members.if_contains(utf8(spaceId));
            members && members->is_array()) {
            for (const json::value &member : members->get_array())
                now.members.append(member.as_object());
        }
    }
    for (const auto &entry : m_spaces->channels) {
        const json::object &channel = entry.value().as_object();
        const QString spaceId = textOf(channel, "server");
        // A channel without a "server" passes, since there is no membership to check.
        if (spaceId.isEmpty() || m_spaces->member(spaceId, selfId))
            now.channels.append(channel);
    }
    now.channels.append(m_chat->channels());
    // This runs once both channel sets are joined, because the chat keeps the history of the
    // spaces' channels as well as its own.
    for (const json::object &channel : std::as_const(now.channels))
        now.messages.append(m_chat->messages(textOf(channel, "_id")));
    return readyFrameOf(now);
}

void DemoServer::onLinkFrame(QWebSocket *from, const QString &text)
{
    json::error_code error;
    json::value value = json::parse(utf8(text), error);
    // Text that is not a JSON object is ignored and the link stays open.
    if (error || !value.is_object())
        return;
    const json::object &frame = value.get_object();
    if (hasType(frame, "Authenticate")) {
        // Signals reach this slot before the link replies, so the frame stored here is the one
        // this sign-in gets.
        m_events->readyFrame = readyFrame();
    } else if (hasType(frame, "BeginTyping") && m_server) {
        // Everyone on the demo is the demo account; its other connections
        // see it typing.
        const QString channel = textOf(frame, "channel");
        if (channel.isEmpty())
            return;
        const QString event = frameText({ { "type", "ChannelStartTyping" },
                                          { "channel", utf8(channel) },
                                          { "user", utf8(m_world.selfId) } });
        // The sender is skipped, so a lone connection gets no echo of its own typing.
        for (QWebSocket *socket : m_server->webSockets()) {
            if (socket != from)
                socket->sendTextMessage(event);
        }
    }
}

// Does nothing once the server is gone, since a timer or callback may still fire while things are
// being torn down.
void DemoServer::sendEvent(json::object event)
{
    if (m_server)
        m_events->send(event);
}

void DemoServer::answerAsPeer()
{
    // One answer for a burst of messages.
    if (m_peerAnswering)
        return;
    m_peerAnswering = true;
    // Typing shows after a third of the delay and the answer follows at the full delay. Both
    // timers have this object as context, so neither fires after it is destroyed.
    QTimer::singleShot(peerReplyDelay / 3, this, [this] {
        sendEvent({ { "type", "ChannelStartTyping" },
                    { "channel", utf8(m_world.peerChannelId) },
                    { "user", utf8(m_world.peerId) } });
    });
    QTimer::singleShot(peerReplyDelay, this, [this] {
        // Cleared before the answer goes out, so the next message from the demo account starts a
        // new one.
        m_peerAnswering = false;
        // The answers rotate: with four of them, a count of 3 picks the last and a count of 4
        // wraps to the first.
        const json::object message {
            { "_id", utf8(StandinChat::nextId()) },
            { "channel", utf8(m_world.peerChannelId) },
            { "author", utf8(m_world.peerId) },
            { "content", peerAnswers[m_peerAnswers++ % int(std::size(peerAnswers))] }
        };
        // Stored before it is announced, so a client that fetches the history on the event already
        // finds the message there.
        m_chat->addMessage(message);
        sendEvent(messageEvent(message));
    });
}

DemoServer &seedDemoData(StandinServer &server)
{
    // The server is the QObject parent and deletes the demo with itself; the returned reference is
    // valid until then, and the caller must not delete it.
    return *new DemoServer(server, &server);
}

} // namespace zuvo::testing
