#pragma once

#include "standin_server.h"

#include <QList>
#include <QSslConfiguration>
#include <QString>

namespace zuvo::testing {

// An account the stand-in signs in with a password.
struct StandinAccount
{
    QString email;
    QString password;
    QString userId;
    QString token;
};

// The demo account of the development server.
StandinAccount demoAccount();

// The chat server's session routes:
//  - POST "/api/auth/session/login": a session for a matching email and
//    password, else 401 {"type": "InvalidCredentials"};
//  - DELETE "/api/auth/session": 204 for a known "X-Session-Token", else 401.
void serveSessionRoutes(StandinServer &server, QList<StandinAccount> accounts = { demoAccount() });

// Makes the platform trust the stand-in's certificate while it lives, as for
// clients without the pinned-certificate rule. Build it before the client
// whose requests should trust it.
class TrustStandinCertificate
{
public:
    TrustStandinCertificate();
    ~TrustStandinCertificate();
    TrustStandinCertificate(const TrustStandinCertificate &) = delete;
    TrustStandinCertificate &operator=(const TrustStandinCertificate &) = delete;

private:
    QSslConfiguration m_saved;
};

} // namespace zuvo::testing
