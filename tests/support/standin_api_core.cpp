#include "standin_api_core.h"

#include <QSslCertificate>
#include <boost/json.hpp>

namespace zuvo::testing {

namespace {

std::string text(const QString &value)
{
    return value.toStdString();
}

// A body that is no object, a missing key and a value that is no string all give an empty string,
// so a malformed sign-in is treated as one with blank fields.
QString textOf(const boost::json::value &json, const char *key)
{
    const boost::json::object *object = json.if_object();
    const boost::json::value *value = object ? object->if_contains(key) : nullptr;
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

} // namespace

StandinAccount demoAccount()
{
    // The values follow the field order of StandinAccount: email, password, user id, token.
    return { QStringLiteral("demo@zuvo.test"), QStringLiteral("demo-password"),
             QStringLiteral("01HDEMOUSER0000000000000000"), QStringLiteral("demo-session-token") };
}

void serveSessionRoutes(StandinServer &server, QList<StandinAccount> accounts)
{
    server.route("POST", QStringLiteral("/api/auth/session/login"),
                 [accounts](const StandinRequest &request) {
                     const QString email = textOf(request.json, "email");
                     const QString password = textOf(request.json, "password");
                     // The first account with both fields equal wins. Its token is the fixed one
                     // from the list, so repeated sign-ins give the same token.
                     for (const StandinAccount &account : accounts) {
                         if (account.email == email && account.password == password) {
                             return StandinReply::json(
                                 { { "result", "Success" },
                                   { "_id", "session-" + text(account.userId) },
                                   { "user_id", text(account.userId) },
                                   { "token", text(account.token) },
                                   { "name", text(textOf(request.json, "friendly_name")) } });
                         }
                     }
                     return StandinReply::error(401, "InvalidCredentials");
                 });
    server.route("DELETE", QStringLiteral("/api/auth/session"),
                 [accounts](const StandinRequest &request) {
                     const QByteArray token = request.header("x-session-token");
                     for (const StandinAccount &account : accounts) {
                         // The check for an empty token keeps a request without the header from
                         // matching an account whose token is empty.
                         if (!token.isEmpty() && account.token.toUtf8() == token)
                             return StandinReply::empty(204);
                     }
                     return StandinReply::error(401, "InvalidSession");
                 });
}

TrustStandinCertificate::TrustStandinCertificate()
    : m_saved(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_saved;
    // Added to the existing authorities instead of replacing them, so other certificates are
    // judged as before.
    trusting.addCaCertificates(QSslCertificate::fromPath(QStringLiteral(":/standin/standin.crt")));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustStandinCertificate::~TrustStandinCertificate()
{
    // Puts back the configuration found at construction. Nested scopes must therefore end in
    // reverse order, or an inner one would bring back the outer one's settings.
    QSslConfiguration::setDefaultConfiguration(m_saved);
}

} // namespace zuvo::testing
