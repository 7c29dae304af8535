#pragma once

#include "config/instance_config.h"
#include "core/api/api_not_open_exception.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/api/login_resilience.h"
#include "core/api/zuvo_api_types.h"
#include "core/models/session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zuvo {

// The HTTP client of one server instance. It owns the main connection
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
    // Every limit and wait of the client; tests shrink them.
    struct Timings
    {
        HttpTimeouts main{std::chrono::seconds(10), std::chrono::milliseconds(0),
                          std::chrono::seconds(20)};
        SignInTimings signIn;
        // Groups with fresh clients (uploads, link previews, admin API)
        // add their limits here.
    };

    using UnauthorizedCallback = std::function<void()>;

    // With the built-in pinned digest and the normal limits.
    explicit StoatClient(InstanceConfig config, QObject *parent = nullptr);
    StoatClient(InstanceConfig config, QByteArray pinnedSha256, Timings timings,
                QObject *parent = nullptr);
    ~StoatClient() override;

    // The main connection; other subsystems send their own requests on it.
    HttpClient &http() const { return *m_http; }
    const InstanceConfig &config() const { return m_config; }
    const Timings &timings() const { return m_timings; }
    // The REST base: "https://" + host + "/api".
    QString apiBase() const;

    // The session token; none while signed out. A request takes the token
    // that is set when it is issued.
    const std::optional<QString> &token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }

    // Run, without waiting, on an HTTP 401 that ends the session (see the
    // error interceptor). Its own failures are ignored.
    void setOnUnauthorized(UnauthorizedCallback callback) { m_onUnauthorized = std::move(callback); }

    // Options carrying "X-Session-Token" when a token is set; otherwise no
    // header at all.
    HttpOptions auth() const;

    // A throw-away client with its own limits, without the pinned-certificate
    // rule and without interceptors, so a 401 on it never ends the session.
    std::unique_ptr<HttpClient> freshClient(HttpTimeouts timeouts) const;

    // Password sign-in: POST "/auth/session/login", retried once after a
    // connection time-out; sets the token.
    QCoro::Task<Session> login(QString email, QString password);
    // Server-side sign-out: DELETE "/auth/session" with session. The token
    // is cleared whether or not the request succeeds.
    QCoro::Task<void> logout();

    // The availability wrapper of extension operations: 404 and 501 become
    // ApiNotOpenException; every other outcome passes unchanged.
    template<typename T>
    static QCoro::Task<T> zuvoCall(QCoro::Task<T> operation);

    // ---- Users, relationships, DMs (stoat_client_users.cpp) ----

    // ---- Messages, reactions, pins, search (stoat_client_messages.cpp) ----

    // ---- Spaces, categories, roles, members, bans (stoat_client_servers.cpp) ----

    // ---- Channels, invites, audit log, calls (stoat_client_channels.cpp) ----

    // ---- File uploads and link previews (stoat_client_files.cpp) ----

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

    // ---- Public admin API (stoat_client_admin.cpp) ----

private:
    void interceptRequest(HttpRequest &request, const QUrl &url) const;
    void interceptError(const HttpRequest &request, const HttpError &error) const;
    bool isOwnHost(const QUrl &url) const;

    InstanceConfig m_config;
    Timings m_timings;
    HttpClient *m_http; // a child: requests still running see it go with the client
    std::optional<QString> m_token;
    UnauthorizedCallback m_onUnauthorized;
};

template<typename T>
QCoro::Task<T> StoatClient::zuvoCall(QCoro::Task<T> operation)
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
