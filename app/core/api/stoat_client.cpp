#include "core/api/stoat_client.h"

#include "config/built_in_settings.h"
#include "core/api/header_link_cache.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

const QString signInPath = QStringLiteral("/auth/session/login");
const QString sessionPath = QStringLiteral("/auth/session");
const QString phoneSignInSuffix = QStringLiteral("/auth/phone/login");

} // namespace

StoatClient::StoatClient(InstanceConfig config, QObject *parent)
    : StoatClient(std::move(config), settings::pinnedCertificateSha256(), Timings {}, parent)
{ }

StoatClient::StoatClient(InstanceConfig config, QByteArray pinnedSha256, Timings timings,
                         QObject *parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_timings(timings),
      m_http(makeConnection(std::move(pinnedSha256)))
{ }

StoatClient::~StoatClient() = default;

HttpClient *StoatClient::makeConnection(QByteArray pinnedSha256)
{
    auto *connection = new HttpClient(
        { apiBase(), m_timings.main, std::move(pinnedSha256), defaultMaxAnswerBytes }, this);
    connection->setRequestInterceptor(
        [this](HttpRequest &request, const QUrl &url) { interceptRequest(request, url); });
    connection->setErrorInterceptor([this](const HttpRequest &request, const HttpError &error) {
        interceptError(request, error);
    });
    return connection;
}

void StoatClient::setConfig(InstanceConfig config)
{
    m_config = std::move(config);
    m_token.reset();
    m_http = makeConnection(m_http->settings().pinnedSha256);
    // Header links are the old instance's.
    delete m_headerLinks;
    m_headerLinks = nullptr;
}

QString StoatClient::apiBase() const
{
    return QStringLiteral("https://") + m_config.host() + QStringLiteral("/api");
}

HttpOptions StoatClient::auth() const
{
    HttpOptions options;
    if (m_token)
        options.withHeader("X-Session-Token", m_token->toUtf8());
    return options;
}

std::unique_ptr<HttpClient> StoatClient::freshClient(HttpTimeouts timeouts) const
{
    return std::make_unique<HttpClient>(HttpClient::Settings {
        apiBase(), timeouts, m_http->settings().pinnedSha256, m_http->settings().maxAnswerBytes });
}

void StoatClient::interceptRequest(HttpRequest &request, const QUrl &url) const
{
    const QString path = url.path();
    if (path.endsWith(signInPath) || path.endsWith(phoneSignInSuffix))
        request.options.connectTimeout = m_timings.signIn.connect;
}

namespace {
bool isInvalidCredentials(const HttpError &error)
{
    const boost::json::object *body = error.body().if_object();
    const boost::json::value *type = body ? body->if_contains("type") : nullptr;
    return type && type->is_string() && type->get_string() == "InvalidCredentials";
}
} // namespace

void StoatClient::interceptError(const HttpRequest &request, const HttpError &error) const
{
    if (error.statusCode() != 401 || !m_onUnauthorized)
        return;
    // Sign-in and sign-out answer 401 for wrong credentials or a dead
    // session; neither may end the session.
    if (request.path.contains(sessionPath) || request.path.endsWith(phoneSignInSuffix))
        return;
    // A wrong password typed to confirm a change is refused with 401 too,
    // while the session itself is fine.
    if (isInvalidCredentials(error))
        return;
    // Only a refused session token ends the session: a request sent without
    // it (QR ticket, SMS code, version check) or to another host (the admin
    // API) says nothing about the session.
    const std::optional<QByteArray> token = request.options.header("X-Session-Token");
    if (!token || token->isEmpty() || !isOwnHost(error.url()))
        return;
    // A late answer to a request of an earlier session says nothing about
    // the session signed in now.
    if (!m_token || *token != m_token->toUtf8())
        return;
    try {
        m_onUnauthorized();
    } catch (...) { }
}

bool StoatClient::isOwnHost(const QUrl &url) const
{
    const QUrl own(QStringLiteral("https://") + m_config.host());
    return url.host().compare(own.host(), Qt::CaseInsensitive) == 0
        && url.port(443) == own.port(443);
}

QCoro::Task<Session> StoatClient::login(QString email, QString password)
{
    QPointer<StoatClient> self(this);
    HttpRequest request { "POST",
                          signInPath,
                          {},
                          boost::json::value(
                              boost::json::object { { "email", json::toJsonString(email) },
                                                    { "password", json::toJsonString(password) },
                                                    { "friendly_name", "zuvo-app" } }),
                          loginRequestOptions(m_timings.signIn) };
    const QUrl url = m_http->resolve(signInPath);
    const QPointer<HttpClient> connection(m_http);
    std::function<QCoro::Task<HttpResponse>()> attempt = [connection, request] {
        return HttpClient::sendVia(connection, request);
    };
    const HttpResponse response
        = co_await requestLogin(std::move(attempt), m_timings.signIn.retryDelay);

    const boost::json::object *answer = response.data.if_object();
    const Session session
        = answer ? Session::fromJson(*answer) : Session::fromJson(boost::json::object());
    if (session.token().isEmpty()) {
        throw HttpError(HttpErrorKind::other, "POST", signInPath, url, std::nullopt,
                        QStringLiteral("登录响应缺少 token"));
    }
    // A session of an instance the client no longer points at is not kept.
    if (self && self->m_http == connection)
        self->m_token = session.token();
    co_return session;
}

QCoro::Task<void> StoatClient::logout()
{
    QPointer<StoatClient> self(this);
    const HttpClient *connection = m_http;
    std::exception_ptr failure;
    try {
        co_await m_http->deleteResource(sessionPath, auth());
    } catch (...) {
        failure = std::current_exception();
    }
    // After a change of instance the token is already gone, and one set
    // since belongs to the new instance.
    if (self && self->m_http == connection)
        self->m_token.reset();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zuvo
