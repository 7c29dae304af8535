/*
 * Signs a user in by phone number and SMS code and sends further account requests to addresses
 * built on m_config.zuvoBase(). sendSmsCode comes first; loginByPhone then trades the code for a
 * session and stores its token in m_token. editUsername puts that token in its body, while
 * deleteAccount passes auth(). Texts enter the bodies through jsonText.
 */
#include "core/api/stoat_client.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

// Passes the byte length explicitly, so an embedded NUL does not cut the text short. The length
// counts UTF-8 bytes, not characters: 登录 is two QChars but six bytes.
boost::json::string jsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace

QCoro::Task<Session> StoatClient::loginByPhone(QString phone, QString code)
{
    // Taken before the first co_await because the client can be destroyed while the login is
    // pending; the pointer then reads as null.
    QPointer<StoatClient> self(this);
    const QString path = m_config.zuvoBase() + QStringLiteral("/auth/phone/login");
    HttpRequest request{"POST", path, {},
                        boost::json::value(boost::json::object{{"phone", jsonText(phone)},
                                                               {"code", jsonText(code)},
                                                               {"friendly_name", "zuvo-app"}}),
                        loginRequestOptions(m_timings.signIn)};
    // A callable and not a started task, so each call begins a new send. It owns a copy of the
    // request and does not capture this.
    std::function<QCoro::Task<HttpResponse>()> attempt = [client = QPointer<HttpClient>(m_http), request] {
        return HttpClient::sendVia(client, request);
    };
    const HttpResponse response =
            co_await zuvoCall(requestLogin(std::move(attempt), m_timings.signIn.retryDelay));

    const boost::json::object *answer = response.data.if_object();
    const Session session = answer ? Session::fromJson(*answer) : Session::fromJson(boost::json::object());
    // Checked before m_token is written, so a login without a token leaves the earlier token in
    // place.
    if (session.token().isEmpty())
        throw HttpError(HttpErrorKind::other, "POST", path, QUrl(path), std::nullopt,
                        QStringLiteral("登录响应缺少 token"));
    // The token is stored only if the client still exists; the caller receives the session in both
    // cases.
    if (self)
        self->m_token = session.token();
    co_return session;
}

QCoro::Task<void> StoatClient::sendSmsCode(QString phone)
{
    boost::json::object body;
    body["phone"] = jsonText(phone);
    co_await zuvoCall(m_http->post(m_config.zuvoBase() + QStringLiteral("/auth/phone/send-code"),
                                   boost::json::value(std::move(body))));
}

QCoro::Task<void> StoatClient::editUsername(QString phone, QString newUsername)
{
    boost::json::object body{{"phone", jsonText(phone)}};
    body["session_token"] = m_token ? boost::json::value(jsonText(*m_token)) : boost::json::value(nullptr);
    body["username"] = jsonText(newUsername);
    co_await m_http->post(m_config.zuvoBase() + QStringLiteral("/auth/profile/username"),
                          boost::json::value(std::move(body)));
}

QCoro::Task<void> StoatClient::deleteAccount()
{
    co_await zuvoCall(m_http->post(m_config.zuvoBase() + QStringLiteral("/auth/account/delete"), {}, auth()));
}

} // namespace zuvo
