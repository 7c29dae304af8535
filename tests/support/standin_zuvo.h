#pragma once

#include "standin_server.h"

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

namespace zuvo::testing {

// The extension API under "/zuvo", answering with the shapes the client
// reads: phone and QR sign-in, connected sign-in, real-name verification,
// blocking and reports, push bookkeeping, voice material and identities,
// face-to-face friends, the version check, space set-up from a template and
// address-book matching.
//
// Routes marked "session" below answer 401 {"type": "Unauthorized"} without
// a non-empty "X-Session-Token"; any token is accepted. Routes hold their
// state in memory shared with this handle, so the handle may go before the
// server. Tests script other answers with server.respond(), which wins over
// these routes.
class StandinZuvo
{
public:
    // One recorded decision on a connected sign-in request.
    struct Decision
    {
        bool approved = false;
        bool sharePhone = false;
    };

    explicit StandinZuvo(StandinServer &server);

    // The code that signs in every phone number ("123456" unless set).
    void setSmsCode(const QString &code);
    // Phone numbers that asked for a code, in order.
    QStringList codesSentTo() const;
    // The session that phone and confirmed QR sign-ins give (the demo
    // account's unless set).
    void setSignInSession(const boost::json::object &session);
    boost::json::object signInSession() const;

    // QR tickets: "pending" when created; tests move them on with "scanned",
    // "confirmed" (the answer then holds the sign-in session) or "expired".
    QStringList qrTickets() const;
    void setQrStatus(const QString &ticket, const QString &status);

    // Connected sign-in requests of other applications.
    void addConnectedRequest(const QString &requestId, const QString &appName, bool requestPhone);
    QHash<QString, Decision> decisions() const;

    // Reports as submitted (request bodies), oldest first; "mine" lists them
    // newest first.
    QList<boost::json::object> reports() const;

    // Who sits behind an Agora user number in a channel.
    void setPeerIdentity(qint64 rtcUid, const QString &userId);

    // The face-to-face session of the signed-in user (none at first).
    void setF2fSession(const boost::json::object &session);

    // The lowest Windows version the service still serves ("1.0.0").
    void setMinVersion(const QString &version);

    // A registered user reachable by phone number in the address book.
    void addContactUser(const QString &phone, const boost::json::object &user);

    // The Agora project id of the voice material.
    static QString agoraAppId();

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace zuvo::testing
