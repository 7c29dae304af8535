#pragma once

#include "standin_server.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo::testing {

// One account the stand-in knows. The user object is what "/users/@me"
// answers; sign-ins issue sessions for its "_id".
struct StandinSessionAccount
{
    QString email;
    QString password;
    QString phone; // empty: no phone sign-in
    boost::json::object user;
};

// The session routes of the chat server and of the extension API: password
// and phone-code sign-in, sign-out, the own user and its status, avatar and
// name, and account deletion. Tokens are issued per sign-in and checked on
// every request "with session"; an unknown token is answered with 401.
class StandinSession
{
public:
    explicit StandinSession(StandinServer &server);
    StandinSession(const StandinSession &) = delete;
    StandinSession &operator=(const StandinSession &) = delete;

    // Returns the account's user id.
    QString addAccount(StandinSessionAccount account);

    // The code every phone accepts; sending a code changes nothing else.
    QString smsCode = QStringLiteral("246810");

    // A session for the account, as a sign-in would issue it: {"_id",
    // "user_id", "token", "name"}.
    boost::json::object issueSession(const QString &userId);
    // Ends a token's session: later requests with it get 401.
    void revoke(const QString &token);
    bool isValidToken(const QString &token) const { return m_tokens.contains(token); }
    QStringList issuedTokens() const { return m_issued; }

    // The account's user as stored now (status, avatar and name changes applied).
    boost::json::object user(const QString &userId) const;
    bool accountDeleted(const QString &userId) const { return !m_accounts.contains(userId); }

private:
    std::optional<QString> userOf(const StandinRequest &request) const;

    QPointer<StandinServer> m_server;
    QHash<QString, StandinSessionAccount> m_accounts; // by user id
    QHash<QString, QString> m_tokens; // token -> user id
    QStringList m_issued;
    int m_nextSession = 1;
};

} // namespace zuvo::testing
