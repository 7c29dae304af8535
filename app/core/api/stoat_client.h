#pragma once

#include "config/instance_config.h"
#include "core/api/api_not_open_exception.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/api/login_resilience.h"
#include "core/api/message_reply.h"
#include "core/api/space_records.h"
#include "core/api/zuvo_api_types.h"
#include "core/models/ordered_map.h"
#include "core/models/session.h"
#include "core/models/stoat_category.h"
#include "core/models/stoat_channel.h"
#include "core/models/stoat_message.h"
#include "core/models/stoat_permission_override.h"
#include "core/models/stoat_role.h"
#include "core/models/stoat_user.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zuvo {

// The HTTP client of the session's server instance. It owns the main connection
// (`http`: REST base "https://" + host + "/api", connect 10 s, receive 20 s,
// the pinned-certificate rule, the sign-in connect limit and the unauthorised
// callback), holds the session token, and carries every operation on the
// instance as a coroutine that throws HttpError (or ApiNotOpenException
// through zuvoCall) on failure.
//
// Operation groups live in files of their own (stoat_client_<group>.cpp) as
// members declared in their section below. An operation:
//   - builds its path with pathSegment() for every id, code or other outside
//     text, e.g. u"/users/"_s + pathSegment(id) + u"/friend"_s;
//   - sends on http() with auth() when the request carries the session;
//   - takes its parameters by value and, after each co_await, touches
//     members only through a QPointer to the client that it checked.
class StoatClient : public QObject
{
    Q_OBJECT
public:
    // The limits of the main connection and of the sign-in; tests shrink
    // them. Uploads and link previews have theirs in fileServiceTimeouts.
    struct Timings
    {
        HttpTimeouts main { std::chrono::seconds(10), std::chrono::milliseconds(0),
                            std::chrono::seconds(20) };
        SignInTimings signIn;
    };

    using UnauthorizedCallback = std::function<void()>;

    // With the built-in pinned digest and the normal limits.
    explicit StoatClient(InstanceConfig config, QObject *parent = nullptr);
    StoatClient(InstanceConfig config, QByteArray pinnedSha256, Timings timings,
                QObject *parent = nullptr);
    ~StoatClient() override;

    // The main connection; other subsystems send their own requests on it.
    // A new configuration brings a new one, so callers ask for it per request.
    HttpClient &http() const { return *m_http; }
    const InstanceConfig &config() const { return m_config; }
    // Points the client at another instance: a new main connection to its
    // address and no token. Requests already running finish on the
    // connection they started on, and a refusal there no longer ends the
    // session, whose token they do not carry.
    void setConfig(InstanceConfig config);
    const Timings &timings() const { return m_timings; }
    // The REST base: "https://" + host + "/api".
    QString apiBase() const;

    // The session token; none while signed out. A request takes the token
    // that is set when it is issued.
    const std::optional<QString> &token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }

    // Run, without waiting, on an HTTP 401 that ends the session (see the
    // error interceptor). Its own failures are ignored.
    void setOnUnauthorized(UnauthorizedCallback callback)
    {
        m_onUnauthorized = std::move(callback);
    }

    // Options carrying "X-Session-Token" when a token is set; otherwise no
    // header at all.
    HttpOptions auth() const;

    // A throw-away client with its own limits and without interceptors, so a
    // 401 on it never ends the session. It keeps the pinned-certificate rule:
    // uploads and previews go to the same server as every other request.
    std::unique_ptr<HttpClient> freshClient(HttpTimeouts timeouts) const;

    // Password sign-in: POST "/auth/session/login", retried once after a
    // connection time-out; sets the token.
    QCoro::Task<Session> login(QString email, QString password);
    // Server-side sign-out: DELETE "/auth/session" with session. The token
    // is cleared whether or not the request succeeds.
    QCoro::Task<void> logout();

    // The availability wrapper of extension operations: 404 and 501 become
    // ApiNotOpenException; every other outcome passes unchanged.
    template<typename T> static QCoro::Task<T> zuvoCall(QCoro::Task<T> operation);

    // ---- Users, relationships, DMs (stoat_client_users.cpp) ----
    // Each is one request with session. User answers must be JSON objects
    // (else JsonTypeError). Ids travel percent-encoded as one path segment.

    // GET "/users/@me": the signed-in user.
    QCoro::Task<StoatUser> fetchSelf();
    // GET "/users/" + id.
    QCoro::Task<StoatUser> fetchUser(QString userId);
    // PATCH "/users/@me" {"status": {"text", "presence"}}; none goes out as null.
    QCoro::Task<void> editSelfStatus(std::optional<QString> presence,
                                     std::optional<QString> statusText);
    // PATCH "/users/@me" {"status": {"presence"}}.
    QCoro::Task<void> setPresence(QString presence);
    // PATCH "/users/@me" {"avatar": id of an uploaded avatar}.
    QCoro::Task<void> editSelfAvatar(QString fileId);
    // PATCH "/users/@me/username" {"username", "password"}.
    QCoro::Task<void> editUsernameWithPassword(QString currentPassword, QString newUsername);
    // PUT "/users/" + id + "/friend": sends a request or accepts the user's;
    // the user with the new relationship.
    QCoro::Task<StoatUser> acceptFriend(QString userId);
    // DELETE "/users/" + id + "/friend": removes a friend, cancels or
    // declines a request.
    QCoro::Task<void> removeFriend(QString userId);
    // DELETE "/users/" + id + "/block".
    QCoro::Task<StoatUser> unblockUser(QString userId);
    // GET "/users/" + id + "/dm": the DM channel with the user, made by the
    // server when there was none.
    QCoro::Task<StoatChannel> openDm(QString userId);

    // ---- Messages, reactions, pins, search (stoat_client_messages.cpp) ----
    // Message lists: a JSON array, or an object's "messages" array; any
    // other answer is an empty list. Non-object rows are skipped, a row that
    // fails to read fails the call. In the server's order.

    // GET "/channels/" + id + "/messages" with "limit" 50 and, for an older
    // page, "before": newest first.
    QCoro::Task<QList<StoatMessage>> fetchMessages(QString channelId,
                                                   std::optional<QString> before = std::nullopt);
    // POST "/channels/" + id + "/messages" {"content", "nonce", "replies",
    // "attachments" (only when there are any)}. The nonce names the message
    // across resends. The new message's "_id" as text; none for an empty
    // answer or one without "_id".
    QCoro::Task<std::optional<QString>> sendMessage(QString channelId, QString content,
                                                    QString nonce, QStringList attachmentIds = {},
                                                    MessageReplies replies = {});
    // PATCH "/channels/" + channel + "/messages/" + message {"content"}.
    QCoro::Task<void> editMessage(QString channelId, QString messageId, QString content);
    // DELETE "/channels/" + channel + "/messages/" + message.
    QCoro::Task<void> deleteMessage(QString channelId, QString messageId);
    // PUT / DELETE ".../messages/" + message + "/reactions/" + emoji.
    QCoro::Task<void> reactMessage(QString channelId, QString messageId, QString emoji);
    QCoro::Task<void> unreactMessage(QString channelId, QString messageId, QString emoji);
    // POST / DELETE ".../messages/" + message + "/pin".
    QCoro::Task<void> pinMessage(QString channelId, QString messageId);
    QCoro::Task<void> unpinMessage(QString channelId, QString messageId);
    // POST "/channels/" + id + "/search" {"pinned": true, "limit": 100}.
    QCoro::Task<QList<StoatMessage>> fetchPinnedMessages(QString channelId);
    // POST "/channels/" + id + "/search" {"query", "limit", "sort": "Relevance"}.
    QCoro::Task<QList<StoatMessage>> searchMessages(QString channelId, QString query,
                                                    int limit = 50);

    // ---- Extension API (stoat_client_zuvo_*.cpp) ----
    // Requests go to config().zuvoBase() + the path. "Wrapped" operations run
    // in zuvoCall: a 404 or 501 answer raises ApiNotOpenException. An answer
    // of the wrong shape raises JsonTypeError. Ids are sent as one path
    // segment each.

    // Sign-in (stoat_client_zuvo_sign_in.cpp); no session unless said.
    // POST "/auth/phone/login", wrapped, with the sign-in limits and one retry
    // after a connection time-out; sets the token. A 401 (wrong number or
    // code) never ends a session.
    QCoro::Task<Session> loginByPhone(QString phone, QString code);
    // POST "/auth/phone/send-code", wrapped.
    QCoro::Task<void> sendSmsCode(QString phone);
    // POST "/auth/qr/create", wrapped; the lifetime is 300 s when the server
    // names none.
    QCoro::Task<QrTicket> createQrTicket();
    // GET "/auth/qr/status?ticket=", wrapped: the answer object as it is.
    QCoro::Task<boost::json::object> fetchQrStatus(QString ticket);
    // GET "/auth/connected/requests/{id}", with session, wrapped.
    QCoro::Task<ConnectedLoginRequest> connectedLoginRequest(QString requestId);
    // POST "/auth/connected/requests/{id}/decision", with session, wrapped:
    // the address to return to. The phone is shared only when approved.
    QCoro::Task<QUrl> decideConnectedLogin(QString requestId, bool approved, bool sharePhone);

    // Account, real-name verification and safety (stoat_client_zuvo_account.cpp).
    // POST "/auth/account/delete", with session, wrapped.
    QCoro::Task<void> deleteAccount();
    // POST "/auth/profile/username" for phone accounts: the token travels in
    // the body ("session_token", null while signed out), not in the header.
    QCoro::Task<void> editUsername(QString phone, QString username);
    // POST "/kyc/verify", with session, wrapped: none when accepted, else the
    // text to show. Raises ApiNotOpenException and failures that are not
    // HttpError.
    QCoro::Task<std::optional<QString>> submitRealname(QString name, QString idNumber,
                                                       bool forWithdrawal);
    // PUT "/safety/users/{id}/block", with session: the blocked user.
    QCoro::Task<StoatUser> blockUser(QString userId);
    // POST "/safety/report", with session: none when accepted, else the text
    // to show (also for 404 and 501); without an answer it throws.
    QCoro::Task<std::optional<QString>> submitSafetyReport(SafetyReport report);
    // GET "/safety/reports/mine?offset=&limit=20", with session: the answer
    // object, an empty one for an empty answer.
    QCoro::Task<boost::json::object> fetchMyReports(int offset);

    // Push, voice, version, spaces and contacts (stoat_client_zuvo_services.cpp).
    // POST "/push/notify" and "/push/heartbeat", with session.
    QCoro::Task<void> pushNotify(QString messageId);
    QCoro::Task<void> pushHeartbeat(bool foreground, bool sound);
    // POST "/voice/token", with session: the answer object (Agora material).
    QCoro::Task<boost::json::object> agoraVoiceToken(QString channelId);
    // POST "/voice/identity", with session: the user behind an Agora user
    // number, or none.
    QCoro::Task<std::optional<QString>> agoraPeerIdentity(QString channelId, qint64 rtcUid);
    // GET "/version/check?platform=windows", wrapped: the lowest version the
    // service still serves, or none.
    QCoro::Task<std::optional<QString>> fetchMinVersion();
    // POST "/servers/setup", with session, wrapped: the new space's id.
    QCoro::Task<QString> setupServerFromTemplate(QString name, QList<SpaceTemplateChannel> channels,
                                                 QList<SpaceTemplateRole> roles);
    // POST "/contacts/match", with session, wrapped: the registered users
    // among the numbers.
    QCoro::Task<QList<StoatUser>> matchContacts(QStringList phones);

    // Face-to-face friends (stoat_client_zuvo_f2f.cpp), with session, wrapped.
    // POST "/friend/qrcode/create"; an empty previous id is not sent.
    QCoro::Task<F2fQrToken> f2fCreateToken(QString previousTokenId);
    // GET "/friend/qrcode/current": the running session object, or none.
    QCoro::Task<std::optional<boost::json::object>> f2fCurrentSession();
    // GET "/friend/qrcode/session?session_id=": the session object.
    QCoro::Task<boost::json::object> f2fSessionStatus(QString sessionId);
    // POST "/friend/position/report".
    QCoro::Task<F2fReportResult> f2fReportPosition(QString sessionId, F2fPosition position);
    // POST "/friend/confirm": the session object.
    QCoro::Task<boost::json::object> f2fConfirm(bool accept, QString sessionId);

    // ---- Public admin API (stoat_client_admin.cpp) ----
    // Reads of config().adminApiBase() ("admin." + host), never with the
    // session and never failing their caller for a network or server failure.
    // GET "/public/voice/rooms" on the main connection: head count per
    // channel id; empty on any failure or unreadable count.
    QCoro::Task<VoiceRoomCounts> fetchVoiceRoomCounts();
    // GET "/public/spaces/{id}/header-link" through headerLinkCache(): the
    // trimmed link, or none (no link, empty id, or a failure).
    QCoro::Task<std::optional<QString>> fetchHeaderLink(QString spaceId);
    // The same record's "discovery_image" when it is an https address with
    // a host; otherwise none.
    QCoro::Task<std::optional<QString>> getDiscoveryImage(QString spaceId);
    // GET "/public/discovery/cards": card key -> card, with card pictures on
    // the admin host made absolute; an empty object when the read fails.
    // Raises JsonTypeError only for a picture path that cannot be resolved.
    QCoro::Task<boost::json::object> getDiscoveryCards();
    // The five-minute header-link cache; a child of the client.
    HeaderLinkCache &headerLinkCache();

    // ---- Spaces, channels, categories, roles, members, invites, bans,
    //      audit log, calls (stoat_client_spaces.cpp); file uploads
    //      (stoat_client_files.cpp); link previews (stoat_client_embeds.cpp) ----
    //
    // All on the main connection with the session, except uploads and link
    // previews, which open a connection of their own (no interceptors, so a
    // 401 there never ends the session) with the limits below.

    struct FileServiceTimeouts
    {
        HttpTimeouts upload { std::chrono::seconds(10), std::chrono::milliseconds(0),
                              std::chrono::seconds(120) };
        HttpTimeouts embed { std::chrono::seconds(10), std::chrono::milliseconds(0),
                             std::chrono::seconds(15) };
    };
    // Read when a request is issued; tests shrink them.
    FileServiceTimeouts fileServiceTimeouts;

    // POST "/servers/create". Fails with HttpError (other) "创建空间响应缺少 server._id"
    // when the answer names no space.
    QCoro::Task<CreatedSpace> createServer(QString name);
    // PATCH "/servers/{id}" with one of "name", "icon", "banner", "categories"
    // (the whole list, replacing the space's).
    QCoro::Task<void> editServer(QString serverId, QString name);
    QCoro::Task<void> editServerIcon(QString serverId, QString fileId);
    QCoro::Task<void> editServerBanner(QString serverId, QString fileId);
    QCoro::Task<void> editServerCategories(QString serverId, QList<StoatCategory> categories);
    // DELETE "/servers/{id}": the owner deletes the space, anyone else leaves.
    QCoro::Task<void> leaveOrDeleteServer(QString serverId);
    // POST "/invites/{code}" with an invite code or a space id. Sends nothing
    // and fails with StoatOperationError when the code is not
    // isValidInviteCode.
    QCoro::Task<void> joinServer(QString code);
    // Non-empty, only ASCII letters, digits, "-" and "_".
    static bool isValidInviteCode(QStringView code);
    // The code of an invite link ("/invite/" or "/invites/" and letters and
    // digits), else the trimmed text itself.
    static QString extractInviteCode(const QString &text);

    // POST "/servers/{id}/channels"; the new channel's id. Fails with
    // HttpError (other) "创建频道响应缺少 _id" when the answer names none.
    QCoro::Task<QString> createChannel(QString serverId, QString name, bool voice);
    QCoro::Task<void> editChannel(QString channelId, QString name);
    QCoro::Task<void> editChannelDescription(QString channelId, QString description);
    QCoro::Task<void> deleteChannel(QString channelId);
    // PATCH "/channels/{id}" with "default_permissions" and "role_permissions"
    // (every role of the map, in its order). Overrides go out as {"a", "d"}
    // masked to the server's bits; none and all-zero ones as null.
    QCoro::Task<void> editChannelPermissionOverrides(
        QString channelId, std::optional<StoatPermissionOverride> defaultOverride,
        OrderedMap<std::optional<StoatPermissionOverride>> roleOverrides);

    // POST "/servers/{id}/roles" with permissions "0" and "rank" only when given.
    QCoro::Task<StoatRole> createRole(QString serverId, QString name,
                                      std::optional<qint64> rank = std::nullopt);
    // PATCH "/servers/{id}/roles/{role}" with only the given changes.
    QCoro::Task<StoatRole> editRole(QString serverId, QString roleId, RoleChanges changes);
    QCoro::Task<void> deleteRole(QString serverId, QString roleId);

    QCoro::Task<ServerMembersRaw> fetchServerMembersRaw(QString serverId);
    QCoro::Task<void> kickMember(QString serverId, QString userId);
    QCoro::Task<void> banMember(QString serverId, QString userId);
    QCoro::Task<void> unbanMember(QString serverId, QString userId);
    QCoro::Task<QList<BanRecord>> fetchBans(QString serverId);
    // With an end time: {"timeout": UTC ISO-8601}; without: removes the timeout.
    QCoro::Task<void> editMemberTimeout(QString serverId, QString userId,
                                        std::optional<QDateTime> until);
    // The list replaces the member's roles.
    QCoro::Task<void> setMemberRoles(QString serverId, QString userId, QStringList roleIds);
    // An empty nickname removes it ({"remove": ["Nickname"]}): stored empty,
    // it would show as a blank name everywhere.
    QCoro::Task<void> editMemberNickname(QString serverId, QString userId, QString nickname);
    // Only the given flags, as "can_publish" and "can_receive".
    QCoro::Task<void> editMemberVoice(QString serverId, QString userId,
                                      std::optional<bool> canPublish,
                                      std::optional<bool> canReceive);

    // POST "/channels/{id}/invites"; the code. Fails with StoatOperationError
    // "邀请码生成失败" when the answer names none.
    QCoro::Task<QString> createInvite(QString channelId);
    QCoro::Task<QList<InviteRecord>> fetchServerInvites(QString serverId);
    QCoro::Task<void> deleteInvite(QString code);
    // GET "/servers/{id}/audit_logs": "limit" 50, "before" and "user" when
    // given, one "type[]" per kind; the answer object as it came.
    QCoro::Task<boost::json::object> fetchAuditLogs(QString serverId, std::optional<QString> before,
                                                    QStringList kinds,
                                                    std::optional<QString> userId);

    // Calls of the chat server's own voice service.
    QCoro::Task<CallCredentials> joinCall(QString channelId);
    // Never fails: every error is swallowed.
    QCoro::Task<void> leaveCall(QString channelId);

    // POST the file as the multipart field "file" to the file service's
    // "/attachments", "/avatars", "/icons" or "/banners"; the stored file's
    // id. The part's content type comes from the name's extension. A file
    // that cannot be opened fails with FileReadError before anything is sent.
    QCoro::Task<QString> uploadAttachment(QString filePath, QString fileName);
    QCoro::Task<QString> uploadAvatar(QString filePath, QString fileName);
    QCoro::Task<QString> uploadServerIcon(QString filePath, QString fileName);
    QCoro::Task<QString> uploadServerBanner(QString filePath, QString fileName);

    // GET "/embed?url=" on the link-preview service: the preview when its
    // "type" is "Website", else none. Never fails.
    QCoro::Task<std::optional<boost::json::object>> fetchEmbed(QString address);

private:
    void interceptRequest(HttpRequest &request, const QUrl &url) const;
    void interceptError(const HttpRequest &request, const HttpError &error) const;
    bool isOwnHost(const QUrl &url) const;
    HttpClient *makeConnection(QByteArray pinnedSha256);

    InstanceConfig m_config;
    Timings m_timings;
    // A child, as are the ones of earlier configurations: requests still
    // running see them go with the client.
    HttpClient *m_http;
    // Made on first use, a child; dropped with the instance it speaks for.
    HeaderLinkCache *m_headerLinks = nullptr;
    std::optional<QString> m_token;
    UnauthorizedCallback m_onUnauthorized;
};

template<typename T> QCoro::Task<T> StoatClient::zuvoCall(QCoro::Task<T> operation)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            co_return;
        } else {
            co_return co_await std::move(operation);
        }
    } catch (const HttpError &error) {
        const std::optional<int> status = error.statusCode();
        if (status == 404 || status == 501)
            throw ApiNotOpenException();
        throw;
    }
}

} // namespace zuvo
