/*
 * Signs test users in against accounts held in memory and answers requests about the signed-in
 * user. A sign-in by password or phone code finds the account and calls issueSession, which
 * records a token for that user id. Later requests carry the token back, and userOf turns it into
 * the id under which m_accounts holds the user object that the routes read and change. Tests share
 * this state through addAccount, issueSession, revoke and user, so an account has to be added
 * before a sign-in can find it. The routes capture this object, so it has to live as long as they
 * can be called.
 */
#include "standin_session.h"

#include "standin_json.h"

#include <QRandomGenerator>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Reads a text field from an untyped body. A body that is no object, a missing key and a value of
// another type come back as the same empty string, so callers need a single isEmpty() check.
QString textOf(const json::value &body, std::string_view key)
{
    if (!body.is_object())
        return {};
    const json::value *value = body.get_object().if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

json::string jsonText(const QString &text)
{
    return json::string(text.toStdString());
}

StandinReply unauthorised()
{
    return StandinReply::error(401, "Unauthorized");
}

} // namespace

StandinSession::StandinSession(StandinServer &server) : m_server(&server)
{
    // Password sign-in.
    server.route("POST", QStringLiteral("/api/auth/session/login"),
                 [this](const StandinRequest &request) {
                     const QString email = textOf(request.json, "email");
                     const QString password = textOf(request.json, "password");
                     // std::as_const keeps the loop from detaching the hash, which a non-const
                     // range-for does when its data is shared.
                     for (const StandinSessionAccount &account : std::as_const(m_accounts)) {
                         if (account.email == email && account.password == password)
                             return StandinReply::json(issueSession(textOf(account.user, "_id")));
                     }
                     return StandinReply::error(401, "InvalidCredentials");
                 });
    server.route("DELETE", QStringLiteral("/api/auth/session"),
                 [this](const StandinRequest &request) {
                     // The check comes first, so signing out twice with the same token answers 401
                     // the second time: the first call has removed it.
                     if (!userOf(request))
                         return unauthorised();
                     revoke(QString::fromUtf8(request.header("x-session-token")));
                     return StandinReply::empty();
                 });

    // The own user.
    server.route("GET", QStringLiteral("/api/users/@me"), [this](const StandinRequest &request) {
        const auto userId = userOf(request);
        return userId ? StandinReply::json(user(*userId)) : unauthorised();
    });
    server.route("PATCH", QStringLiteral("/api/users/@me"), [this](const StandinRequest &request) {
        const auto userId = userOf(request);
        if (!userId)
            return unauthorised();
        if (!request.json.is_object())
            return StandinReply::error(400, "InvalidBody");
        // userOf has just confirmed the key, so operator[] finds the entry and inserts nothing.
        // The reference stays good because nothing in this handler adds or removes accounts.
        json::object &stored = m_accounts[*userId].user;
        const json::object &body = request.json.get_object();
        if (const json::value *status = body.if_contains("status"); status && status->is_object()) {
            // The patch is applied to a copy of the stored status, or to an empty object when
            // there is none yet, and the result replaces the stored value.
            json::object current = stored.contains("status") && stored["status"].is_object()
                ? stored["status"].get_object()
                : json::object {};
            stored["status"] = withPatch(std::move(current), status->get_object());
        }
        // The request names the avatar by file id alone, while the user object holds a file
        // object. Sending "F1" stores {"_id": "F1", "tag": "avatars"}; a value that is not a
        // string leaves the old avatar.
        if (const json::value *avatar = body.if_contains("avatar"); avatar && avatar->is_string())
            stored["avatar"] = json::object { { "_id", *avatar }, { "tag", "avatars" } };
        return StandinReply::json(stored);
    });
    server.route(
        "PATCH", QStringLiteral("/api/users/@me/username"), [this](const StandinRequest &request) {
            const auto userId = userOf(request);
            if (!userId)
                return unauthorised();
            if (textOf(request.json, "password") != m_accounts[*userId].password)
                return StandinReply::error(401, "InvalidCredentials");
            m_accounts[*userId].user["username"] = jsonText(textOf(request.json, "username"));
            return StandinReply::json(m_accounts[*userId].user);
        });

    // Extension API: phone-code sign-in, user name of phone accounts, deletion.
    server.route(
        "POST", QStringLiteral("/zuvo/auth/phone/send-code"), [](const StandinRequest &request) {
            // Nothing is stored here, so the login route accepts smsCode whether or not a code was
            // requested before.
            if (textOf(request.json, "phone").isEmpty())
                return StandinReply::json(json::object { { "detail", "请输入手机号" } }, 400);
            return StandinReply::json(json::object { { "ok", true } });
        });
    server.route("POST", QStringLiteral("/zuvo/auth/phone/login"),
                 [this](const StandinRequest &request) {
                     const QString phone = textOf(request.json, "phone");
                     const QString code = textOf(request.json, "code");
                     for (const StandinSessionAccount &account : std::as_const(m_accounts)) {
                         // Accounts without phone sign-in have an empty phone, so an empty phone
                         // in the request must not count as a match.
                         if (!phone.isEmpty() && account.phone == phone && code == smsCode)
                             return StandinReply::json(issueSession(textOf(account.user, "_id")));
                     }
                     return StandinReply::json(json::object { { "detail", "验证码错误" } }, 401);
                 });
    server.route(
        "POST", QStringLiteral("/zuvo/auth/profile/username"),
        [this](const StandinRequest &request) {
            // This route takes the token from the body instead of the header, so it looks it up
            // itself and also requires the phone to match the account.
            const QString token = textOf(request.json, "session_token");
            const QString userId = m_tokens.value(token);
            // The empty id is tested first because m_accounts[userId] would insert a blank account
            // for an unknown token.
            if (userId.isEmpty() || m_accounts[userId].phone != textOf(request.json, "phone"))
                return unauthorised();
            m_accounts[userId].user["username"] = jsonText(textOf(request.json, "username"));
            return StandinReply::json(json::object { { "ok", true } });
        });
    server.route("POST", QStringLiteral("/zuvo/auth/account/delete"),
                 [this](const StandinRequest &request) {
                     const auto userId = userOf(request);
                     if (!userId)
                         return unauthorised();
                     m_accounts.remove(*userId);
                     // One user can hold several tokens, so the whole hash is walked. erase()
                     // returns the next entry, and the iterator moves on by hand only when nothing
                     // was erased.
                     for (auto it = m_tokens.begin(); it != m_tokens.end();) {
                         if (it.value() == *userId)
                             it = m_tokens.erase(it);
                         else
                             ++it;
                     }
                     return StandinReply::json(json::object { { "ok", true } });
                 });
}

QString StandinSession::addAccount(StandinSessionAccount account)
{
    // The id is read before the account is moved from. Adding a second account with the same id
    // replaces the first.
    const QString userId = textOf(account.user, "_id");
    m_accounts.insert(userId, std::move(account));
    return userId;
}

json::object StandinSession::issueSession(const QString &userId)
{
    // Long and random like a real token, so a test can look for it in logs.
    const QString token
        = QStringLiteral("tok_%1_%2")
              .arg(m_nextSession)
              .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // The number is padded to 16 digits, so session 1 becomes "01HSESSION" followed by fifteen
    // zeros and a 1, 26 characters in total.
    const QString sessionId
        = QStringLiteral("01HSESSION%1").arg(m_nextSession, 16, 10, QLatin1Char('0'));
    ++m_nextSession;
    m_tokens.insert(token, userId);
    // m_issued keeps tokens after they are revoked or their account is deleted, whereas m_tokens
    // holds only those still in force.
    m_issued.append(token);
    return json::object { { "_id", jsonText(sessionId) },
                          { "user_id", jsonText(userId) },
                          { "token", jsonText(token) },
                          { "name", "zuvo-app" } };
}

void StandinSession::revoke(const QString &token)
{
    m_tokens.remove(token);
}

json::object StandinSession::user(const QString &userId) const
{
    // value() returns a default account for an unknown id, so the result is then an empty object
    // and m_accounts does not grow.
    return m_accounts.value(userId).user;
}

std::optional<QString> StandinSession::userOf(const StandinRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("x-session-token"));
    const auto it = m_tokens.constFind(token);
    // A token counts only while its account exists. issueSession does not check the id it is
    // given, so a token may name a user that was never added.
    if (token.isEmpty() || it == m_tokens.cend() || !m_accounts.contains(*it))
        return std::nullopt;
    return *it;
}

} // namespace zuvo::testing
