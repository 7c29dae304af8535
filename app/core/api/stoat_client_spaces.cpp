// Space administration on the chat server: spaces, categories, channels,
// roles, members, bans, invites, the audit log and calls of its own voice
// service.

#include "core/api/operation_errors.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "core/permissions/permission_bit.h"

#include <QRegularExpression>
#include <boost/json.hpp>

namespace bj = boost::json;

namespace zuvo {

namespace {

// Root of the member, ban and role paths and of the other calls below a space. The id is encoded
// here, so callers pass it raw.
QString spacePath(const QString &serverId)
{
    return QStringLiteral("/servers/") + pathSegment(serverId);
}

QString channelPath(const QString &channelId)
{
    return QStringLiteral("/channels/") + pathSegment(channelId);
}

QString memberPath(const QString &serverId, const QString &userId)
{
    return spacePath(serverId) + QStringLiteral("/members/") + pathSegment(userId);
}

QString banPath(const QString &serverId, const QString &userId)
{
    return spacePath(serverId) + QStringLiteral("/bans/") + pathSegment(userId);
}

QString rolePath(const QString &serverId, const QString &roleId)
{
    return spacePath(serverId) + QStringLiteral("/roles/") + pathSegment(roleId);
}

bj::value text(const QString &value)
{
    return json::toJsonString(value);
}

// An override goes out as {"a", "d"} with JSON integers cut to the bits the
// server defines; none and an override that is zero on the wire go out as
// null.
bj::value encodeOverride(const std::optional<StoatPermissionOverride> &value)
{
    // No override at all and an empty one look the same to the server.
    if (!value)
        return nullptr;
    // Cut first and compared afterwards, so an override made up solely of bits the server does not
    // define also counts as zero.
    const qint64 allow = permissionWireInteger(value->allow());
    const qint64 deny = permissionWireInteger(value->deny());
    // Both halves must be zero: allow 0 with a nonzero deny still goes out as an object, with "a"
    // set to 0.
    if (allow == 0 && deny == 0)
        return nullptr;
    return bj::object { { "a", allow }, { "d", deny } };
}

// The text form of a key that is present and not null.
std::optional<QString> presentText(const bj::object &object, std::string_view key)
{
    return json::convertedText(object, key);
}

// Operations are plain functions that start their request and hand it to one
// of these readers: nothing touches the client once the request is out.

QCoro::Task<void> ignoreAnswer(QCoro::Task<HttpResponse> request)
{
    // Only the answer is dropped. A failed request still throws from here into the caller's
    // co_await.
    co_await std::move(request);
}

// Waits for the request, then runs the reader on the decoded answer. Both are held by value in the
// coroutine frame, so a reader must capture copies and not the client, which may be gone by then.
// What the reader throws reaches the caller just as a failed request does.
template<typename T, typename Reader>
QCoro::Task<T> readAnswer(QCoro::Task<HttpResponse> request, Reader reader)
{
    const HttpResponse response = co_await std::move(request);
    co_return reader(response.data);
}

} // namespace

// ---- Spaces and categories ----

QCoro::Task<CreatedSpace> StoatClient::createServer(QString name)
{
    const QString path = QStringLiteral("/servers/create");
    // Resolved before the request starts, because the reader needs the address for its error but
    // may not touch the client.
    const QUrl url = http().resolve(path);
    return readAnswer<CreatedSpace>(
        http().post(path, bj::object { { "name", text(name) } }, auth()),
        [path, url](const bj::value &data) {
            const bj::object *answer = data.if_object();
            const bj::value *space = answer ? json::field(*answer, "server") : nullptr;
            // Each missing or mistyped level gives none, so the single check below covers an
            // answer that is no object, one without "server" and one without "_id".
            const std::optional<QString> serverId = space && space->is_object()
                ? presentText(space->get_object(), "_id")
                : std::nullopt;
            if (!serverId || serverId->isEmpty()) {
                // Reported as an HttpError, so callers can handle a useless answer together with a
                // failed request.
                throw HttpError(HttpErrorKind::other, "POST", path, url, std::nullopt,
                                QStringLiteral("创建空间响应缺少 server._id"));
            }
            CreatedSpace created { *serverId, std::nullopt };
            // The first channel is optional: with no list, an empty list or a first entry that is
            // not an object, firstChannelId stays unset and the space still counts as created. The
            // answer is known to be an object here, since the id came out of it.
            if (const bj::value *channels = json::field(*answer, "channels")) {
                if (const bj::array *list = channels->if_array(); list && !list->empty()) {
                    if (const bj::object *first = list->front().if_object())
                        created.firstChannelId = presentText(*first, "_id");
                }
            }
            return created;
        });
}

QCoro::Task<void> StoatClient::editServer(QString serverId, QString name)
{
    return ignoreAnswer(
        http().patch(spacePath(serverId), bj::object { { "name", text(name) } }, auth()));
}

// Takes the id of a file that is already uploaded, such as uploadServerIcon returns, not a path on
// disk.
QCoro::Task<void> StoatClient::editServerIcon(QString serverId, QString fileId)
{
    return ignoreAnswer(
        http().patch(spacePath(serverId), bj::object { { "icon", text(fileId) } }, auth()));
}

QCoro::Task<void> StoatClient::editServerBanner(QString serverId, QString fileId)
{
    return ignoreAnswer(
        http().patch(spacePath(serverId), bj::object { { "banner", text(fileId) } }, auth()));
}

// The list goes out whole and in the given order. No call here changes a single category, so the
// caller passes the ones to keep along with the changed one.
QCoro::Task<void> StoatClient::editServerCategories(QString serverId,
                                                    QList<StoatCategory> categories)
{
    bj::array list;
    list.reserve(size_t(categories.size()));
    // The const view keeps the range loop from detaching, and so copying, the Qt list.
    for (const StoatCategory &category : std::as_const(categories))
        list.emplace_back(category.toJson());
    return ignoreAnswer(http().patch(spacePath(serverId),
                                     bj::object { { "categories", std::move(list) } }, auth()));
}

// One DELETE serves both cases. The request does not say which is meant; the server decides.
QCoro::Task<void> StoatClient::leaveOrDeleteServer(QString serverId)
{
    return ignoreAnswer(http().deleteResource(spacePath(serverId), auth()));
}

bool StoatClient::isValidInviteCode(QStringView code)
{
    // An empty code would leave the path "/invites/" with nothing behind it.
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        // Compared as ASCII ranges, not with QChar's letter and digit tests, which would let
        // through letters and digits of other scripts. "ab-9_Z" passes; "a/b" fails at its second
        // character.
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

namespace {

// joinServer is a plain function, so throwing there would hit the caller at the call. As a
// coroutine this stores the error in the task, and it shows up on co_await, where request failures
// show up too.
QCoro::Task<void> refuseInviteCode()
{
    throw StoatOperationError(QStringLiteral("邀请码或空间 ID 无效"));
    // Never reached, but without a co_return the function would not be a coroutine.
    co_return;
}

} // namespace

QCoro::Task<void> StoatClient::joinServer(QString code)
{
    // The code is pasted text: whatever it holds must not reach the server
    // as some other request.
    if (!isValidInviteCode(code))
        return refuseInviteCode();
    return ignoreAnswer(http().post(QStringLiteral("/invites/") + pathSegment(code), {}, auth()));
}

// Takes the code out of pasted text: "/invites/Ab3?x=1" gives "Ab3". Text without such a path
// comes back trimmed but otherwise unchanged, so the result can be anything, even empty, and is
// checked only in joinServer.
QString StoatClient::extractInviteCode(const QString &text)
{
    // Static, so the pattern is built on the first call and reused afterwards.
    static const QRegularExpression pattern(QStringLiteral("/invite[s]?/([A-Za-z0-9]+)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = pattern.match(trimmed);
    return match.hasMatch() ? match.captured(1) : trimmed;
}

// ---- Channels ----

QCoro::Task<QString> StoatClient::createChannel(QString serverId, QString name, bool voice)
{
    const QString path = spacePath(serverId) + QStringLiteral("/channels");
    // Kept for the reader's error, as in createServer.
    const QUrl url = http().resolve(path);
    return readAnswer<QString>(
        http().post(path,
                    bj::object { { "type", voice ? "Voice" : "Text" }, { "name", text(name) } },
                    auth()),
        [path, url](const bj::value &data) {
            const bj::object *answer = data.if_object();
            const std::optional<QString> id = answer ? presentText(*answer, "_id") : std::nullopt;
            // The id is all the caller gets, so an empty one is refused like a missing one.
            if (!id || id->isEmpty()) {
                throw HttpError(HttpErrorKind::other, "POST", path, url, std::nullopt,
                                QStringLiteral("创建频道响应缺少 _id"));
            }
            return *id;
        });
}

QCoro::Task<void> StoatClient::editChannel(QString channelId, QString name)
{
    return ignoreAnswer(
        http().patch(channelPath(channelId), bj::object { { "name", text(name) } }, auth()));
}

// An empty description is sent as empty text; there is no "remove" form here as there is for
// nicknames.
QCoro::Task<void> StoatClient::editChannelDescription(QString channelId, QString description)
{
    return ignoreAnswer(http().patch(channelPath(channelId),
                                     bj::object { { "description", text(description) } }, auth()));
}

QCoro::Task<void> StoatClient::deleteChannel(QString channelId)
{
    return ignoreAnswer(http().deleteResource(channelPath(channelId), auth()));
}

QCoro::Task<void> StoatClient::editChannelPermissionOverrides(
    QString channelId, std::optional<StoatPermissionOverride> defaultOverride,
    OrderedMap<std::optional<StoatPermissionOverride>> roleOverrides)
{
    bj::object roles;
    // A role without an override is written as null under its id, not left out. With R1 unset and
    // R2 denying something, the body holds "R1": null next to an object for R2. Roles absent from
    // the map are not mentioned at all.
    for (const auto &[roleId, roleOverride] : roleOverrides)
        roles[json::toJsonString(roleId)] = encodeOverride(roleOverride);
    bj::object body;
    // Sent on each call, as null when there is no default override, so a caller who means to
    // change only the roles must pass the current default along.
    body["default_permissions"] = encodeOverride(defaultOverride);
    body["role_permissions"] = std::move(roles);
    return ignoreAnswer(http().patch(channelPath(channelId), std::move(body), auth()));
}

// ---- Roles ----

QCoro::Task<StoatRole> StoatClient::createRole(QString serverId, QString name,
                                               std::optional<qint64> rank)
{
    // Permissions of a role travel as text, here and in editRole, while channel overrides use
    // integers. The role is requested with none; editRole can set them later.
    bj::object body { { "name", text(name) }, { "permissions", "0" } };
    // Tests for presence, not for the value, so a rank of 0 is sent.
    if (rank)
        body["rank"] = *rank;
    return readAnswer<StoatRole>(
        http().post(spacePath(serverId) + QStringLiteral("/roles"), std::move(body), auth()),
        [](const bj::value &data) {
            const bj::object &answer = json::asObject(data);
            const bj::object *role = json::nested(answer, "role");
            if (!role)
                throw JsonTypeError("the answer holds no \"role\" object");
            // The id beside the role wins, then the role's own "_id", then empty text. Only an
            // "id" that is absent or null falls through to the next.
            const QString id
                = presentText(answer, "id").value_or(presentText(*role, "_id").value_or(QString()));
            return StoatRole::fromJson(id, *role);
        });
}

QCoro::Task<StoatRole> StoatClient::editRole(QString serverId, QString roleId, RoleChanges changes)
{
    // Only the fields that are set go into the body, so whatever the caller leaves out is not
    // mentioned to the server. With nothing set, an empty object is still sent.
    bj::object body;
    if (changes.name)
        body["name"] = text(*changes.name);
    if (changes.colour)
        body["colour"] = text(*changes.colour);
    if (changes.rank)
        body["rank"] = *changes.rank;
    if (changes.permissions)
        body["permissions"] = text(permissionWireText(*changes.permissions));
    return readAnswer<StoatRole>(
        http().patch(rolePath(serverId, roleId), std::move(body), auth()),
        [roleId](const bj::value &data) { return StoatRole::fromJson(roleId, data); });
}

QCoro::Task<void> StoatClient::deleteRole(QString serverId, QString roleId)
{
    return ignoreAnswer(http().deleteResource(rolePath(serverId, roleId), auth()));
}

// ---- Members and bans ----

QCoro::Task<ServerMembersRaw> StoatClient::fetchServerMembersRaw(QString serverId)
{
    // Members and users come back as two separate lists of raw objects; pairing them up is left to
    // the caller.
    return readAnswer<ServerMembersRaw>(
        http().get(spacePath(serverId) + QStringLiteral("/members"), auth()),
        [](const bj::value &data) {
            const bj::object &answer = json::asObject(data);
            ServerMembersRaw raw;
            // The pointers lead into the response, which ends with readAnswer, so the objects are
            // copied.
            for (const bj::object *member : json::objectList(answer, "members"))
                raw.members.append(*member);
            for (const bj::object *user : json::objectList(answer, "users"))
                raw.users.append(*user);
            return raw;
        });
}

QCoro::Task<void> StoatClient::kickMember(QString serverId, QString userId)
{
    return ignoreAnswer(http().deleteResource(memberPath(serverId, userId), auth()));
}

QCoro::Task<void> StoatClient::banMember(QString serverId, QString userId)
{
    return ignoreAnswer(http().put(banPath(serverId, userId), bj::object {}, auth()));
}

QCoro::Task<void> StoatClient::unbanMember(QString serverId, QString userId)
{
    return ignoreAnswer(http().deleteResource(banPath(serverId, userId), auth()));
}

QCoro::Task<QList<BanRecord>> StoatClient::fetchBans(QString serverId)
{
    return readAnswer<QList<BanRecord>>(
        http().get(spacePath(serverId) + QStringLiteral("/bans"), auth()),
        [](const bj::value &data) {
            const bj::object &answer = json::asObject(data);
            // Indexed by id first, so that each ban below finds its user without a search through
            // the list. If an id occurs twice, the later entry replaces the earlier.
            QHash<QString, StoatUser> users;
            for (const bj::object *user : json::objectList(answer, "users"))
                users.insert(json::convertedText(*user, "_id", QString()),
                             StoatUser::fromJson(*user));

            QList<BanRecord> records;
            for (const bj::object *ban : json::objectList(answer, "bans")) {
                BanRecord record;
                // The "_id" of a ban is an object, not text: {"_id": {"user": "U1"}, "reason":
                // "spam"} gives userId "U1" and reason "spam". Any other shape leaves userId as it
                // was constructed.
                if (const bj::value *id = json::field(*ban, "_id"); id && id->is_object())
                    record.userId = json::convertedText(id->get_object(), "user", QString());
                record.reason = json::convertedText(*ban, "reason");
                // A ban whose user is not in the answer is still listed, just without the user's
                // details.
                if (const auto found = users.constFind(record.userId); found != users.cend())
                    record.user = *found;
                records.append(std::move(record));
            }
            return records;
        });
}

QCoro::Task<void> StoatClient::editMemberTimeout(QString serverId, QString userId,
                                                 std::optional<QDateTime> until)
{
    bj::object body;
    // Converted to UTC so that the text carries its zone: 12:00 at UTC+8 goes out as
    // 04:00:00.000Z. No time means the timeout is lifted, which is asked for by naming the field
    // in "remove".
    if (until)
        body["timeout"] = text(until->toUTC().toString(Qt::ISODateWithMs));
    else
        body["remove"] = bj::array { "Timeout" };
    return ignoreAnswer(http().patch(memberPath(serverId, userId), std::move(body), auth()));
}

// The list is the complete set wanted, not an addition. An empty list goes out as an empty array,
// not as a missing key.
QCoro::Task<void> StoatClient::setMemberRoles(QString serverId, QString userId, QStringList roleIds)
{
    bj::array roles;
    for (const QString &roleId : std::as_const(roleIds))
        roles.emplace_back(text(roleId));
    return ignoreAnswer(http().patch(
        memberPath(serverId, userId),
        bj::object { { "roles", std::move(roles) }, { "remove", bj::array {} } }, auth()));
}

QCoro::Task<void> StoatClient::editMemberNickname(QString serverId, QString userId,
                                                  QString nickname)
{
    bj::object body;
    // An empty nickname is turned into a removal, so the server is never asked to store empty text
    // as a name.
    if (nickname.isEmpty())
        body["remove"] = bj::array { "Nickname" };
    else
        body = bj::object { { "nickname", text(nickname) }, { "remove", bj::array {} } };
    return ignoreAnswer(http().patch(memberPath(serverId, userId), std::move(body), auth()));
}

// Each flag has three states: true and false are sent as such, while none leaves the key out.
// Testing the optional itself, not its value, is what lets false through.
QCoro::Task<void> StoatClient::editMemberVoice(QString serverId, QString userId,
                                               std::optional<bool> canPublish,
                                               std::optional<bool> canReceive)
{
    bj::object body;
    if (canPublish)
        body["can_publish"] = *canPublish;
    if (canReceive)
        body["can_receive"] = *canReceive;
    return ignoreAnswer(http().patch(memberPath(serverId, userId), std::move(body), auth()));
}

// ---- Invites and the audit log ----

QCoro::Task<QString> StoatClient::createInvite(QString channelId)
{
    return readAnswer<QString>(
        http().post(channelPath(channelId) + QStringLiteral("/invites"), bj::object {}, auth()),
        [](const bj::value &data) {
            // An answer that is no object, or has no text under "_id", ends in the same error as
            // an empty code.
            const bj::object *answer = data.if_object();
            const std::optional<QString> code
                = answer ? json::strictText(*answer, "_id") : std::nullopt;
            // An empty code would make an invite link that leads nowhere.
            if (!code || code->isEmpty())
                throw StoatOperationError(QStringLiteral("邀请码生成失败"));
            return *code;
        });
}

QCoro::Task<QList<InviteRecord>> StoatClient::fetchServerInvites(QString serverId)
{
    return readAnswer<QList<InviteRecord>>(
        http().get(spacePath(serverId) + QStringLiteral("/invites"), auth()),
        [](const bj::value &data) {
            QList<InviteRecord> records;
            // An empty answer comes as null (JSON) or as empty text (none).
            if (data.is_null() || (data.is_string() && data.get_string().empty()))
                return records;
            const bj::array *rows = data.if_array();
            // Anything else that is not a list is an error, so that it cannot pass for a space
            // without invites.
            if (!rows)
                throw JsonTypeError("the invite list is not an array");
            for (const bj::value &row : *rows) {
                const bj::object *invite = row.if_object();
                if (!invite)
                    continue;
                // Channel and creator may be missing; the code falls back to empty text, which the
                // check below relies on.
                InviteRecord record { json::convertedText(*invite, "channel"),
                                      json::convertedText(*invite, "_id", QString()),
                                      json::convertedText(*invite, "creator") };
                // An invite without a code could be neither shared nor passed to deleteInvite, so
                // the row is dropped.
                if (!record.code.isEmpty())
                    records.append(std::move(record));
            }
            return records;
        });
}

QCoro::Task<void> StoatClient::deleteInvite(QString code)
{
    return ignoreAnswer(
        http().deleteResource(QStringLiteral("/invites/") + pathSegment(code), auth()));
}

QCoro::Task<boost::json::object> StoatClient::fetchAuditLogs(QString serverId,
                                                             std::optional<QString> before,
                                                             QStringList kinds,
                                                             std::optional<QString> userId)
{
    // A fixed page of 50 entries; callers ask for other pages through "before".
    HttpQuery query { { QStringLiteral("limit"), QStringLiteral("50") } };
    if (before)
        query.append({ QStringLiteral("before"), *before });
    if (userId)
        query.append({ QStringLiteral("user"), *userId });
    // The key is repeated for each kind: "a" and "b" add type[]=a and type[]=b. An empty list adds
    // no filter.
    for (const QString &kind : std::as_const(kinds))
        query.append({ QStringLiteral("type[]"), kind });
    return readAnswer<bj::object>(
        http().get(spacePath(serverId) + QStringLiteral("/audit_logs"), auth(), std::move(query)),
        [](const bj::value &data) { return json::asObject(data); });
}

// ---- Calls of the chat server's voice service ----

QCoro::Task<CallCredentials> StoatClient::joinCall(QString channelId)
{
    return readAnswer<CallCredentials>(
        http().post(channelPath(channelId) + QStringLiteral("/join_call"),
                    bj::object { { "node", "worldwide" } }, auth()),
        [](const bj::value &data) {
            const bj::object &answer = json::asObject(data);
            const std::optional<QString> token = json::strictText(answer, "token");
            const std::optional<QString> url = json::strictText(answer, "url");
            // Both are needed to connect, so half an answer fails here and not later in the call.
            if (!token || !url)
                throw JsonTypeError("the call answer lacks \"token\" or \"url\"");
            return CallCredentials { *token, *url };
        });
}

namespace {

// Leaving is tidying up: nothing may stop the caller's own leave.
QCoro::Task<void> ignoreFailure(QCoro::Task<HttpResponse> request)
{
    // The wait has to be inside the try, since that is where a failure of the request is thrown.
    try {
        co_await std::move(request);
    } catch (...) { }
}

} // namespace

// The task also finishes normally when the request failed, so the caller cannot tell from it
// whether the server took note.
QCoro::Task<void> StoatClient::leaveCall(QString channelId)
{
    return ignoreFailure(
        http().post(channelPath(channelId) + QStringLiteral("/leave_call"), bj::object {}, auth()));
}

} // namespace zuvo
