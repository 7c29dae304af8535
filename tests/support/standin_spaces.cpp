/*
 * Keeps spaces, channels, roles, members, invites, bans, audit entries and uploads in memory and
 * serves the chat, file and preview routes from them. Tests seed the state with the add functions,
 * and the routes call the same functions, so seeded and requested data have the same form. A
 * request passes the lifetime and session checks added by serve, then its handler finds the JSON
 * object, edits it in place, and most changes also leave an audit entry. Handlers hold pointers
 * into these containers, which adding or erasing entries can invalidate, so values needed later
 * are copied out first.
 */
#include "standin_spaces.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

json::string js(const QString &text)
{
    return json::string(text.toStdString());
}

// Takes the length from the JSON string instead of relying on a terminator. A value that is not
// text gives an empty string.
QString qs(const json::value &value)
{
    if (const auto *text = value.if_string())
        return QString::fromUtf8(text->data(), qsizetype(text->size()));
    return {};
}

// Looks the key up with find(), because operator[] would insert a missing key and cannot be used
// on a const object. A missing key and a value that is not text look the same to callers.
QString textAt(const json::object &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? QString() : qs(found->value());
}

// Returns a copy, or an empty object when the key is missing or holds something else. Nested reads
// such as textAt(objectAt(row, "_id"), "user") therefore end in an empty string instead of an
// exception.
json::object objectAt(const json::object &object, const char *key)
{
    const auto found = object.find(key);
    if (found != object.end() && found->value().is_object())
        return found->value().get_object();
    return {};
}

StandinReply notFound()
{
    return StandinReply::error(404, "NotFound");
}

StandinReply badRequest()
{
    return StandinReply::error(400, "InvalidOperation");
}

// Finds one parameter of a header value, or returns empty bytes. In form-data; name="file";
// filename="a;b.png" the name "filename" gives a;b.png, since a quoted value may contain
// semicolons. The pattern needs a leading semicolon, which keeps the main value before the first
// one out of the matches.
QByteArray parameterOf(const QByteArray &headerValue, const QByteArray &name)
{
    // Values are quoted or plain; names are matched without letter case.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(;\s*([A-Za-z*-]+)\s*=\s*(?:"([^"]*)"|([^;\s]*)))re"));
    auto matches = pattern.globalMatch(QString::fromUtf8(headerValue));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The whole name is compared, so asking for "name" does not stop at "filename".
        if (match.captured(1).toUtf8().compare(name, Qt::CaseInsensitive) == 0) {
            // Group 2 holds a quoted value and group 3 a plain one. An empty quoted value falls
            // through to group 3, which is empty as well.
            return (match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3)).toUtf8();
        }
    }
    return {};
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

// Splits a multipart body at its boundary and returns the parts in body order. Another content
// type or a missing boundary gives an empty list, and a body that breaks off keeps the parts
// completed before the break.
QList<StandinFormPart> formParts(const StandinRequest &request)
{
    const QByteArray contentType = request.header("content-type");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    const QByteArray boundary = parameterOf(contentType, "boundary");
    if (boundary.isEmpty())
        return {};

    QList<StandinFormPart> parts;
    // In the body the boundary is preceded by two dashes: boundary "abc" appears as "--abc".
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    qsizetype at = body.indexOf(delimiter);
    // At the top of each round, at is the position of a delimiter's first dash.
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break; // the closing delimiter
        // Skips the rest of the delimiter line, so the part begins after its line break.
        start = body.indexOf("\r\n", start);
        if (start < 0)
            break;
        start += 2;
        // The line break before a delimiter belongs to the delimiter. Searching for both together
        // keeps those two bytes out of the part's content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start, next - start);
        // The first blank line ends the part's headers. A chunk without one is not added to the
        // result.
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            StandinFormPart part;
            // Splitting at the line feed leaves a carriage return at the end of each line, which
            // trimmed() removes below.
            for (const QByteArray &line : chunk.left(headEnd).split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                // Header names are lowered because they may arrive in any letter case.
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-disposition") {
                    part.name = parameterOf(value, "name");
                    part.fileName = parameterOf(value, "filename");
                } else if (name == "content-type") {
                    part.contentType = value;
                }
            }
            // The 4 skips the blank line's "\r\n\r\n". What follows is kept byte for byte, so
            // binary files survive.
            part.bytes = chunk.mid(headEnd + 4);
            parts.append(part);
        }
        // next is at the line break, so 2 further on is the delimiter itself. With next at 50, the
        // following round starts at 52.
        at = next + 2;
    }
    return parts;
}

// Makes a 26-character id: 10 digits of time in milliseconds, then 16 digits of a running number,
// both in base 32. The alphabet is in ascending ASCII order and the length is fixed, so comparing
// ids as text gives their order of creation while the clock does not go back. The paging of the
// audit log depends on this.
QString StandinSpaces::newId()
{
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    // Shared by all instances in the process, so ids made within the same millisecond still
    // differ.
    static quint64 counter = 0;
    QString id;
    quint64 time = quint64(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 10; ++i) {
        // The lowest digit comes out first, so each new one goes in front.
        id.prepend(QLatin1Char(alphabet[time % 32]));
        time /= 32;
    }
    quint64 serial = ++counter;
    QString tail;
    for (int i = 0; i < 16; ++i) {
        // The same conversion for the running number: 33 leaves remainder 1 and then 1 again,
        // which gives fourteen zeros and "11".
        tail.prepend(QLatin1Char(alphabet[serial % 32]));
        serial /= 32;
    }
    return id + tail;
}

StandinSpaces::StandinSpaces(StandinServer &server) : m_server(&server)
{
    // The own user must exist before the routes do, since handlers use selfId as owner, creator,
    // and actor of audit entries.
    selfId = addUser(QStringLiteral("self"));
    installRoutes();
}

QString StandinSpaces::addUser(const QString &username)
{
    const QString id = newId();
    users[id.toStdString()] = json::object { { "_id", js(id) },
                                             { "username", js(username) },
                                             { "discriminator", "0001" },
                                             { "online", true } };
    return id;
}

// Creates a space with its owner as first member. An owner without a user record is accepted, but
// is then left out of the users that the member list returns.
QString StandinSpaces::addSpace(const QString &name, const QString &ownerId)
{
    const QString id = newId();
    // The lists start out as empty containers and not as null, because later code calls as_array()
    // and as_object() on them directly.
    servers[id.toStdString()] = json::object { { "_id", js(id) },
                                               { "owner", js(ownerId) },
                                               { "name", js(name) },
                                               { "channels", json::array {} },
                                               { "categories", json::array {} },
                                               { "roles", json::object {} },
                                               { "default_permissions", 0 },
                                               { "discoverable", false } };
    addMember(id, ownerId);
    return id;
}

// Stores the channel and appends its id to the space's list. With an unknown space id the channel
// is still stored, but no space lists it.
QString StandinSpaces::addChannel(const QString &serverId, const QString &name, bool voice)
{
    const QString id = newId();
    channels[id.toStdString()]
        = json::object { { "_id", js(id) },
                         { "channel_type", voice ? "VoiceChannel" : "TextChannel" },
                         { "server", js(serverId) },
                         { "name", js(name) } };
    if (auto *server = servers.if_contains(serverId.toStdString()))
        server->as_object()["channels"].as_array().emplace_back(js(id));
    return id;
}

// Adds the role inside its space, as roles have no container of their own. With an unknown space
// the returned id refers to nothing.
QString StandinSpaces::addRole(const QString &serverId, const QString &name, qint64 rank,
                               const QString &permissions)
{
    const QString id = newId();
    if (auto *server = servers.if_contains(serverId.toStdString())) {
        server->as_object()["roles"].as_object()[id.toStdString()] = json::object {
            { "name", js(name) }, { "permissions", js(permissions) }, { "rank", rank }
        };
    }
    return id;
}

void StandinSpaces::addMember(const QString &serverId, const QString &userId)
{
    // Adding a member twice keeps the first row, with its join time and roles.
    if (memberOf(serverId, userId))
        return;
    memberList(serverId)->emplace_back(json::object {
        { "_id", json::object { { "server", js(serverId) }, { "user", js(userId) } } },
        { "joined_at", js(nowText()) },
        { "roles", json::array {} } });
}

// The channel must exist already: the invite takes its space from the channel's "server" field.
QString StandinSpaces::addInvite(const QString &channelId, const QString &creatorId)
{
    // The last 8 characters come from the running number, so codes differ even when ids share
    // their time digits.
    const QString code = newId().right(8);
    const QString serverId = textAt(channels[channelId.toStdString()].as_object(), "server");
    invites[code.toStdString()] = json::object { { "type", "Server" },
                                                 { "_id", js(code) },
                                                 { "server", js(serverId) },
                                                 { "creator", js(creatorId) },
                                                 { "channel", js(channelId) } };
    return code;
}

// Returns a copy of the member's row and works on const state. Unlike memberOf, it does not create
// a member list for an unknown space.
std::optional<json::object> StandinSpaces::member(const QString &serverId,
                                                  const QString &userId) const
{
    const auto *list = members.if_contains(serverId.toStdString());
    if (!list)
        return std::nullopt;
    for (const json::value &row : list->as_array()) {
        if (textAt(objectAt(row.as_object(), "_id"), "user") == userId)
            return row.as_object();
    }
    return std::nullopt;
}

// Returns the space's member list, creating an empty one on first use, so the result is not null.
// The pointer holds until a list for another space is added or one is erased.
json::array *StandinSpaces::memberList(const QString &serverId)
{
    json::value &list = members[serverId.toStdString()];
    if (!list.is_array())
        list = json::array {};
    return &list.as_array();
}

// Returns a pointer for editing the row in place. It must not be used after rows were added to or
// erased from the list.
json::object *StandinSpaces::memberOf(const QString &serverId, const QString &userId)
{
    for (json::value &row : *memberList(serverId)) {
        if (textAt(objectAt(row.as_object(), "_id"), "user") == userId)
            return &row.as_object();
    }
    return nullptr;
}

// Takes the channel out of three places: the channel table, the space's list, and the categories
// that mention it. Leaving an id behind would make the space point to a channel that no longer
// exists.
void StandinSpaces::removeChannel(const QString &channelId)
{
    const std::string key = channelId.toStdString();
    // The space id is read before the channel is erased, as it is stored only in the channel. An
    // unknown channel gives an empty id, and the function ends at the lookup below.
    const QString serverId
        = channels.contains(key) ? textAt(channels[key].as_object(), "server") : QString();
    channels.erase(key);
    auto *server = servers.if_contains(serverId.toStdString());
    if (!server)
        return;
    auto &ids = server->as_object()["channels"].as_array();
    // std::remove only moves the remaining ids to the front; erase() then cuts off the rest. The
    // id is wrapped in a json::value because the elements are compared as such.
    ids.erase(std::remove(ids.begin(), ids.end(), json::value(js(channelId))), ids.end());
    for (json::value &category : server->as_object()["categories"].as_array()) {
        // Categories can be replaced through the PATCH route, so one without a channel list has to
        // be expected.
        if (auto *inside = category.as_object().if_contains("channels");
            inside && inside->is_array()) {
            auto &list = inside->as_array();
            list.erase(std::remove(list.begin(), list.end(), json::value(js(channelId))),
                       list.end());
        }
    }
}

// An empty acceptedToken lets any request pass, even one without the header. Otherwise the header
// must match it byte for byte.
bool StandinSpaces::authorised(const StandinRequest &request) const
{
    return acceptedToken.isEmpty() || request.header("x-session-token") == acceptedToken.toUtf8();
}

// Records an action by the own user. The kind is written into the action object itself, next to
// details such as a name, and an entry without a target has no "target" key at all.
void StandinSpaces::audit(const QString &serverId, const char *type,
                          const std::optional<QString> &target, json::object action)
{
    action["type"] = type;
    json::object entry { { "_id", js(newId()) },
                         { "server", js(serverId) },
                         { "user", js(selfId) },
                         { "reason", nullptr },
                         { "action", std::move(action) } };
    if (target)
        entry["target"] = js(*target);
    // operator[] adds a null for a space without a log, which is turned into an array before use.
    json::value &log = auditLogs[serverId.toStdString()];
    if (!log.is_array())
        log = json::array {};
    // New entries go in front. The audit route depends on this order when it stops after a full
    // page.
    log.as_array().insert(log.as_array().begin(), std::move(entry));
}

// Registers a handler behind two checks: that this object still exists, and that the request has a
// session unless the route is open. Handlers therefore need no check of their own for either.
void StandinSpaces::serve(const QByteArray &method, const QString &pattern, Handler handler,
                          Access access)
{
    if (!m_server)
        return;
    // The server can outlive this object and keep its routes. The weak pointer lets a late request
    // find that out and get a 503 before this is touched.
    std::weak_ptr<bool> alive = m_alive;
    m_server->route(method, pattern, [this, alive, handler, access](const StandinRequest &request) {
        const auto token = alive.lock();
        if (!token || !*token)
            return StandinReply::error(503, "Unavailable");
        // Checked per request and not at registration, so a token set by a test later on takes
        // effect at once.
        if (access == Access::session && !authorised(request))
            return StandinReply::error(401, "Unauthorized");
        return handler(request);
    });
}

void StandinSpaces::installRoutes()
{
    // Finds the space named in the path, or returns null for an unknown id. if_contains is used
    // because operator[] would add an empty space. The pointer becomes invalid when spaces are
    // added or removed.
    auto serverOf = [this](const StandinRequest &request) -> json::object * {
        auto *server
            = servers.if_contains(request.params.value(QStringLiteral("server")).toStdString());
        return server ? &server->as_object() : nullptr;
    };
    auto channelOf = [this](const StandinRequest &request) -> json::object * {
        auto *channel
            = channels.if_contains(request.params.value(QStringLiteral("channel")).toStdString());
        return channel ? &channel->as_object() : nullptr;
    };
    // A missing or malformed body reads as an empty object, so handlers treat it as a request with
    // no fields set.
    auto bodyOf = [](const StandinRequest &request) {
        return request.json.is_object() ? request.json.get_object() : json::object {};
    };

    // Spaces.
    serve("POST", QStringLiteral("/api/servers/create"),
          [this, bodyOf](const StandinRequest &request) {
              // A name that is missing, empty or not text is refused before anything is created.
              const QString name = textAt(bodyOf(request), "name");
              if (name.isEmpty())
                  return badRequest();
              const QString serverId = addSpace(name, selfId);
              // A new space starts with one text channel, which the answer returns along with the
              // space.
              const QString channelId = addChannel(serverId, QStringLiteral("General"));
              audit(serverId, "ServerCreate", serverId, {});
              return StandinReply::json(
                  { { "server", servers[serverId.toStdString()] },
                    { "channels", json::array { channels[channelId.toStdString()] } } });
          });
    serve("PATCH", QStringLiteral("/api/servers/:server"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              const json::object body = bodyOf(request);
              // Only these keys are copied, so a request cannot change the id, owner or members
              // here. A key that is absent from the body keeps its stored value.
              for (const char *key : { "name", "description", "categories" }) {
                  if (const auto *value = body.if_contains(key))
                      (*server)[key] = *value;
              }
              // The body gives a bare file id, but the space holds a file object: an icon "F1" is
              // stored with "_id" "F1" and the tag "icons".
              for (const char *key : { "icon", "banner" }) {
                  if (const auto *value = body.if_contains(key)) {
                      (*server)[key] = json::object {
                          { "_id", *value },
                          { "tag", key == std::string_view("icon") ? "icons" : "banners" },
                          { "filename", "image.png" },
                          { "content_type", "image/png" }
                      };
                  }
              }
              // The id is read back from the stored space, which equals the path's id because
              // addSpace uses it as the key too.
              audit(textAt(*server, "_id"), "ServerEdit", std::nullopt, {});
              return StandinReply::json(*server);
          });
    serve("DELETE", QStringLiteral("/api/servers/:server"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              // Copied out because erasing the space below leaves the server pointer dangling.
              const QString serverId = textAt(*server, "_id");
              // The same call has two meanings: the owner deletes the space with its channels and
              // member list, while another member only leaves it.
              if (textAt(*server, "owner") == selfId) {
                  for (const json::value &channelId : json::array((*server)["channels"].as_array()))
                      channels.erase(qs(channelId).toStdString());
                  servers.erase(serverId.toStdString());
                  members.erase(serverId.toStdString());
              } else {
                  auto *list = memberList(serverId);
                  // Only the own row goes; the space and its other members stay.
                  list->erase(std::remove_if(list->begin(), list->end(),
                                             [this](const json::value &row) {
                                                 return textAt(objectAt(row.as_object(), "_id"),
                                                               "user")
                                                     == selfId;
                                             }),
                              list->end());
              }
              return StandinReply::empty();
          });

    // Joining by invite code, or by the id of a space.
    serve("POST", QStringLiteral("/api/invites/:code"), [this](const StandinRequest &request) {
        const QString code = request.params.value(QStringLiteral("code"));
        QString serverId;
        // An invite code is tried first, and only then is the text taken as a space id.
        if (const auto *invite = invites.if_contains(code.toStdString()))
            serverId = textAt(invite->as_object(), "server");
        else if (servers.contains(code.toStdString()))
            serverId = code;
        // Deleting a space leaves its invites in place, so an invite can name a space that is
        // gone.
        if (serverId.isEmpty() || !servers.contains(serverId.toStdString()))
            return notFound();
        if (const auto *banList = bans.if_contains(serverId.toStdString());
            banList && banList->is_array()) {
            for (const json::value &ban : banList->as_array()) {
                // The ban check has to come before addMember, or a banned user would be in the
                // member list despite the 403.
                if (textAt(objectAt(ban.as_object(), "_id"), "user") == selfId)
                    return StandinReply::error(403, "Banned");
            }
        }
        // Has no effect for someone who is already a member, so joining again gives the same
        // answer.
        addMember(serverId, selfId);
        const json::object &server = servers[serverId.toStdString()].as_object();
        json::array serverChannels;
        for (const json::value &channelId : server.at("channels").as_array()) {
            // The answer holds whole channel objects, while the space stores only ids. An id
            // without a channel is skipped.
            if (const auto *channel = channels.if_contains(qs(channelId).toStdString()))
                serverChannels.push_back(*channel);
        }
        return StandinReply::json(
            { { "type", "Server" }, { "channels", serverChannels }, { "server", server } });
    });
    serve("DELETE", QStringLiteral("/api/invites/:code"), [this](const StandinRequest &request) {
        const std::string code = request.params.value(QStringLiteral("code")).toStdString();
        const auto *invite = invites.if_contains(code);
        if (!invite)
            return notFound();
        // The audit entry is written before the erase because invite points into the container and
        // its space is still needed.
        audit(textAt(invite->as_object(), "server"), "InviteDelete", QString::fromStdString(code),
              {});
        invites.erase(code);
        return StandinReply::empty();
    });
    serve("POST", QStringLiteral("/api/channels/:channel/invites"),
          [this, channelOf](const StandinRequest &request) {
              json::object *channel = channelOf(request);
              // A channel that belongs to no space cannot have an invite and is answered like an
              // unknown one.
              if (!channel || textAt(*channel, "server").isEmpty())
                  return notFound();
              const QString code = addInvite(textAt(*channel, "_id"), selfId);
              audit(textAt(*channel, "server"), "InviteCreate", code, {});
              return StandinReply::json(invites[code.toStdString()]);
          });
    serve("GET", QStringLiteral("/api/servers/:server/invites"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              json::array rows;
              // Invites are stored by code across spaces, so those of one space are found by going
              // through the whole table.
              for (const auto &invite : invites) {
                  if (textAt(invite.value().as_object(), "server") == textAt(*server, "_id"))
                      rows.push_back(invite.value());
              }
              return StandinReply::json(rows);
          });

    // Channels.
    serve("POST", QStringLiteral("/api/servers/:server/channels"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const json::object body = bodyOf(request);
              if (!server)
                  return notFound();
              const QString type = textAt(body, "type");
              const QString name = textAt(body, "name");
              // The type must be exactly "Text" or "Voice". The stored channel uses the longer
              // "TextChannel" and "VoiceChannel" that addChannel writes.
              if (name.isEmpty()
                  || (type != QLatin1String("Text") && type != QLatin1String("Voice")))
                  return badRequest();
              // addChannel adds to channels and not to servers, so the server pointer can still be
              // used for the audit entry.
              const QString channelId
                  = addChannel(textAt(*server, "_id"), name, type == QLatin1String("Voice"));
              audit(textAt(*server, "_id"), "ChannelCreate", channelId, { { "name", js(name) } });
              return StandinReply::json(channels[channelId.toStdString()]);
          });
    serve("PATCH", QStringLiteral("/api/channels/:channel"),
          [this, channelOf, bodyOf](const StandinRequest &request) {
              json::object *channel = channelOf(request);
              if (!channel)
                  return notFound();
              const json::object body = bodyOf(request);
              // Each value given replaces the stored one as a whole: a new "role_permissions"
              // object drops the roles it does not mention.
              for (const char *key :
                   { "name", "description", "default_permissions", "role_permissions" }) {
                  if (const auto *value = body.if_contains(key))
                      (*channel)[key] = *value;
              }
              const QString serverId = textAt(*channel, "server");
              if (!serverId.isEmpty()) {
                  // One request makes one entry. If it changes both the name and permissions, the
                  // entry is of the permissions kind.
                  const bool permissions
                      = body.contains("role_permissions") || body.contains("default_permissions");
                  audit(serverId, permissions ? "ChannelRolePermissionsEdit" : "ChannelEdit",
                        textAt(*channel, "_id"), {});
              }
              return StandinReply::json(*channel);
          });
    serve("DELETE", QStringLiteral("/api/channels/:channel"),
          [this, channelOf](const StandinRequest &request) {
              json::object *channel = channelOf(request);
              if (!channel)
                  return notFound();
              // The three texts are copied first, since removeChannel destroys the object that
              // channel points to, and the audit entry needs them.
              const QString serverId = textAt(*channel, "server");
              const QString name = textAt(*channel, "name");
              const QString channelId = textAt(*channel, "_id");
              removeChannel(channelId);
              if (!serverId.isEmpty())
                  audit(serverId, "ChannelDelete", channelId, { { "name", js(name) } });
              return StandinReply::empty();
          });

    // Roles.
    serve("POST", QStringLiteral("/api/servers/:server/roles"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              const json::object body = bodyOf(request);
              const QString name = textAt(body, "name");
              if (name.isEmpty())
                  return badRequest();
              const json::object &roles = (*server)["roles"].as_object();
              // Without a whole-number rank the new role goes after the existing ones by count:
              // with two roles present it gets rank 2. The count is taken before addRole adds the
              // new one.
              const qint64 rank = body.contains("rank") && body.at("rank").is_int64()
                  ? body.at("rank").as_int64()
                  : qint64(roles.size());
              const QString roleId
                  = addRole(textAt(*server, "_id"), name, rank, textAt(body, "permissions"));
              audit(textAt(*server, "_id"), "RoleCreate", roleId, { { "name", js(name) } });
              // The role is looked up again by its id because addRole returns only that, and a
              // stored role does not contain its own id.
              return StandinReply::json(
                  { { "id", js(roleId) },
                    { "role", (*server)["roles"].as_object()[roleId.toStdString()] } });
          });
    serve("PATCH", QStringLiteral("/api/servers/:server/roles/:role"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const QString roleId = request.params.value(QStringLiteral("role"));
              // An unknown space and an unknown role both end as null, so one check answers 404
              // for either.
              json::value *role = server
                  ? (*server)["roles"].as_object().if_contains(roleId.toStdString())
                  : nullptr;
              if (!role)
                  return notFound();
              const json::object body = bodyOf(request);
              // Keys that are absent from the body keep their value. Changing a rank does not move
              // the ranks of other roles.
              for (const char *key : { "name", "colour", "rank", "permissions" }) {
                  if (const auto *value = body.if_contains(key))
                      role->as_object()[key] = *value;
              }
              audit(textAt(*server, "_id"), "RoleEdit", roleId, {});
              return StandinReply::json(*role);
          });
    serve("DELETE", QStringLiteral("/api/servers/:server/roles/:role"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const std::string roleId = request.params.value(QStringLiteral("role")).toStdString();
              // Tested with contains() first, because operator[] on an unknown role would add one.
              if (!server || !(*server)["roles"].as_object().contains(roleId))
                  return notFound();
              // The name is copied before the role is erased, so the audit entry can still say
              // which role it was.
              const QString name
                  = textAt((*server)["roles"].as_object()[roleId].as_object(), "name");
              (*server)["roles"].as_object().erase(roleId);
              audit(textAt(*server, "_id"), "RoleDelete", QString::fromStdString(roleId),
                    { { "name", js(name) } });
              return StandinReply::empty();
          });

    // Members and bans.
    serve("GET", QStringLiteral("/api/servers/:server/members"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              // A copy of the rows, as the answer carries them unchanged next to the matching
              // users.
              const json::array list = *memberList(textAt(*server, "_id"));
              json::array memberUsers;
              for (const json::value &row : list) {
                  const QString userId = textAt(objectAt(row.as_object(), "_id"), "user");
                  // A member without a user record appears in "members" but not in "users", so the
                  // two lists can differ in length.
                  if (const auto *user = users.if_contains(userId.toStdString()))
                      memberUsers.push_back(*user);
              }
              return StandinReply::json({ { "members", list }, { "users", memberUsers } });
          });
    serve("DELETE", QStringLiteral("/api/servers/:server/members/:user"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const QString userId = request.params.value(QStringLiteral("user"));
              // Someone who is not a member gives 404, and no audit entry is written.
              if (!server || !memberOf(textAt(*server, "_id"), userId))
                  return notFound();
              auto *list = memberList(textAt(*server, "_id"));
              // remove_if moves the remaining rows to the front in their order, and erase() drops
              // what is left at the end.
              list->erase(std::remove_if(list->begin(), list->end(),
                                         [&](const json::value &row) {
                                             return textAt(objectAt(row.as_object(), "_id"), "user")
                                                 == userId;
                                         }),
                          list->end());
              audit(textAt(*server, "_id"), "MemberKick", userId, { { "user", js(userId) } });
              return StandinReply::empty();
          });
    serve("PATCH", QStringLiteral("/api/servers/:server/members/:user"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const QString userId = request.params.value(QStringLiteral("user"));
              // memberOf is called only with a known space, since memberList would otherwise
              // create a list for an unknown one.
              json::object *member = server ? memberOf(textAt(*server, "_id"), userId) : nullptr;
              if (!member)
                  return notFound();
              const json::object body = bodyOf(request);
              // Removals run before the new values are set, so a field named in both ends up with
              // the new value: removing "Roles" while sending ["R1"] leaves ["R1"].
              if (const auto *remove = body.if_contains("remove"); remove && remove->is_array()) {
                  for (const json::value &field : remove->as_array()) {
                      const QString name = qs(field);
                      // The names in "remove" are capitalised, unlike the keys they clear. Roles
                      // are reset to an empty list and not erased, so the key stays present;
                      // unknown names are ignored.
                      if (name == QLatin1String("Timeout"))
                          member->erase("timeout");
                      else if (name == QLatin1String("Nickname"))
                          member->erase("nickname");
                      else if (name == QLatin1String("Roles"))
                          (*member)["roles"] = json::array {};
                  }
              }
              for (const char *key :
                   { "nickname", "roles", "timeout", "can_publish", "can_receive" }) {
                  if (const auto *value = body.if_contains(key))
                      (*member)[key] = *value;
              }
              audit(textAt(*server, "_id"), "MemberEdit", userId, { { "user", js(userId) } });
              return StandinReply::json(*member);
          });
    serve("PUT", QStringLiteral("/api/servers/:server/bans/:user"),
          [this, serverOf, bodyOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const QString userId = request.params.value(QStringLiteral("user"));
              if (!server)
                  return notFound();
              const QString serverId = textAt(*server, "_id");
              // A ban also ends the membership. Removing nothing is fine here, so a user who never
              // joined can be banned in advance.
              auto *list = memberList(serverId);
              list->erase(std::remove_if(list->begin(), list->end(),
                                         [&](const json::value &row) {
                                             return textAt(objectAt(row.as_object(), "_id"), "user")
                                                 == userId;
                                         }),
                          list->end());
              const json::object body = bodyOf(request);
              // The reason is present in the row even when none was given, and is null then.
              json::object row {
                  { "_id", json::object { { "server", js(serverId) }, { "user", js(userId) } } },
                  { "reason", body.contains("reason") ? body.at("reason") : json::value(nullptr) }
              };
              json::value &banList = bans[serverId.toStdString()];
              if (!banList.is_array())
                  banList = json::array {};
              // The row is copied and not moved, since it is returned as the answer below.
              banList.as_array().push_back(row);
              audit(serverId, "BanCreate", userId, { { "user", js(userId) } });
              return StandinReply::json(row);
          });
    serve("DELETE", QStringLiteral("/api/servers/:server/bans/:user"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              const QString userId = request.params.value(QStringLiteral("user"));
              if (!server)
                  return notFound();
              json::value &banList = bans[textAt(*server, "_id").toStdString()];
              // No ban list means that nobody was banned here yet, which is answered like a user
              // who is not banned.
              if (!banList.is_array())
                  return notFound();
              auto &rows = banList.as_array();
              // Every row of the user is taken out, so a user banned twice is free after one call.
              const auto end
                  = std::remove_if(rows.begin(), rows.end(), [&](const json::value &row) {
                        return textAt(objectAt(row.as_object(), "_id"), "user") == userId;
                    });
              // Nothing matched, so the call ends before the audit entry and reports that there
              // was no such ban.
              if (end == rows.end())
                  return notFound();
              rows.erase(end, rows.end());
              audit(textAt(*server, "_id"), "BanDelete", userId, { { "user", js(userId) } });
              return StandinReply::empty();
          });
    serve("GET", QStringLiteral("/api/servers/:server/bans"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              // A space without bans gets an empty list, so the answer has "bans" as an array and
              // not null.
              json::value &banList = bans[textAt(*server, "_id").toStdString()];
              if (!banList.is_array())
                  banList = json::array {};
              json::array bannedUsers;
              for (const json::value &row : banList.as_array()) {
                  const QString userId = textAt(objectAt(row.as_object(), "_id"), "user");
                  // Banned users without a user record still appear in "bans", only not in
                  // "users".
                  if (const auto *user = users.if_contains(userId.toStdString()))
                      bannedUsers.push_back(*user);
              }
              return StandinReply::json({ { "users", bannedUsers }, { "bans", banList } });
          });

    // The audit log: newest first, filtered by actor and kinds, in pages
    // that continue below "before".
    serve("GET", QStringLiteral("/api/servers/:server/audit_logs"),
          [this, serverOf](const StandinRequest &request) {
              json::object *server = serverOf(request);
              if (!server)
                  return notFound();
              const QString serverId = textAt(*server, "_id");
              // A missing or unreadable limit converts to 0 and is raised to 1, while 250 is cut
              // to 100. The page size is therefore from 1 to 100.
              const int limit
                  = qBound(1, request.query.queryItemValue(QStringLiteral("limit")).toInt(), 100);
              const QString before
                  = request.query.queryItemValue(QStringLiteral("before"), QUrl::FullyDecoded);
              const QString actor
                  = request.query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
              // QUrlQuery keeps "[" and "]" of keys encoded, so keys are compared decoded.
              QStringList kinds;
              // The key may occur several times, and its values add up: an entry passes if its
              // kind is one of them. Without any, kinds stay unfiltered.
              for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
                  if (key == QLatin1String("type[]"))
                      kinds.append(value);
              }
              json::value &log = auditLogs[serverId.toStdString()];
              if (!log.is_array())
                  log = json::array {};
              json::array entries;
              json::array actors;
              QStringList actorIds;
              for (const json::value &entry : log.as_array()) {
                  const json::object &row = entry.as_object();
                  const QString id = textAt(row, "_id");
                  // Ids compare as text in order of creation, so this keeps only entries older
                  // than "before". The entry itself is left out, which lets a client pass the last
                  // id of one page to get the next without a repeat.
                  if (!before.isEmpty() && id >= before)
                      continue;
                  if (!actor.isEmpty() && textAt(row, "user") != actor)
                      continue;
                  // The filters run before the entry is counted, so a page is filled with matching
                  // entries and not shortened by skipped ones.
                  if (!kinds.isEmpty() && !kinds.contains(textAt(objectAt(row, "action"), "type")))
                      continue;
                  entries.push_back(row);
                  const QString actorId = textAt(row, "user");
                  // Each actor is listed once, however many entries of the page they caused.
                  if (!actorIds.contains(actorId)) {
                      actorIds.append(actorId);
                      if (const auto *user = users.if_contains(actorId.toStdString()))
                          actors.push_back(*user);
                  }
                  // Tested after adding. As the log runs from newest to oldest, stopping here
                  // leaves the newest matching entries.
                  if (qsizetype(entries.size()) >= limit)
                      break;
              }
              json::array actorMembers;
              for (const QString &actorId : std::as_const(actorIds)) {
                  // An actor who has since left the space has no row and is missing from
                  // "members", though still in "users".
                  if (const auto row = member(serverId, actorId))
                      actorMembers.push_back(*row);
              }
              return StandinReply::json(
                  { { "audit_logs", entries }, { "users", actors }, { "members", actorMembers } });
          });

    // Calls of the chat server's own voice service.
    serve("POST", QStringLiteral("/api/channels/:channel/join_call"),
          [this, channelOf](const StandinRequest &request) {
              json::object *channel = channelOf(request);
              if (!channel)
                  return notFound();
              // m_server becomes null once the server is destroyed, so it is tested before the
              // host is read.
              const std::string host = m_server ? m_server->host().toStdString() : std::string();
              // The token is derived from the channel id, so a test can tell which channel was
              // joined: channel "C1" gives "livekit-C1".
              return StandinReply::json(
                  { { "token", "livekit-" + textAt(*channel, "_id").toStdString() },
                    { "url", "wss://" + host + "/livekit" } });
          });
    serve("POST", QStringLiteral("/api/channels/:channel/leave_call"),
          [channelOf](const StandinRequest &request) {
              // Only checks that the channel exists. Joining stores nothing, so there is nothing
              // to undo.
              return channelOf(request) ? StandinReply::empty() : notFound();
          });

    // The file service: one "file" field per upload, answered with its id.
    serve("POST", QStringLiteral("/autumn/:tag"), [this](const StandinRequest &request) {
        const QString tag = request.params.value(QStringLiteral("tag"));
        // Tags outside this list are refused before the body is parsed.
        static const QStringList tags { QStringLiteral("attachments"), QStringLiteral("avatars"),
                                        QStringLiteral("icons"), QStringLiteral("banners") };
        if (!tags.contains(tag))
            return notFound();
        for (const StandinFormPart &part : formParts(request)) {
            // The first part named "file" is stored and ends the request; other fields and further
            // files are ignored.
            if (part.name == "file") {
                const QString id = newId();
                // The whole part is kept with its tag and id, so tests can inspect the file name
                // and bytes, and the download route can return them.
                uploads.append({ tag, id, part });
                return StandinReply::json({ { "id", js(id) } });
            }
        }
        // Also reached when the body is not multipart, since formParts then returns no parts.
        return StandinReply::error(400, "MissingData");
    });
    // Downloads are public: the addresses go into pictures and links.
    serve(
        "GET", QStringLiteral("/autumn/:tag/:id"),
        [this](const StandinRequest &request) {
            for (const StandinUpload &upload : std::as_const(uploads)) {
                // Both tag and id must match, so a file uploaded as an icon is not found under
                // "avatars".
                if (upload.tag == request.params.value(QStringLiteral("tag"))
                    && upload.id == request.params.value(QStringLiteral("id"))) {
                    // Sends back the bytes as uploaded, with the type named in the upload or a
                    // general binary type if there was none.
                    return StandinReply::raw(upload.part.bytes,
                                             upload.part.contentType.isEmpty()
                                                 ? QByteArray("application/octet-stream")
                                                 : upload.part.contentType);
                }
            }
            return notFound();
        },
        Access::open);

    // Link previews: the seeded preview of a page, else a plain one for any
    // web address.
    serve("GET", QStringLiteral("/january/embed"), [this](const StandinRequest &request) {
        const QString address
            = request.query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
        // A seeded preview is found only when its key equals the decoded address exactly, and it
        // takes precedence over the scheme check below.
        if (const auto *embed = embeds.if_contains(address.toStdString()))
            return StandinReply::json(*embed);
        const QUrl url(address);
        // Other schemes, and text without a scheme, get a preview of type "None" instead of an
        // error.
        if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
            return StandinReply::json({ { "type", "None" } });
        // The page itself is not fetched: the site name and title are just the host part of the
        // address.
        return StandinReply::json({ { "type", "Website" },
                                    { "url", js(address) },
                                    { "original_url", js(address) },
                                    { "site_name", js(url.host()) },
                                    { "title", js(url.host()) } });
    });
}

} // namespace zuvo::testing
