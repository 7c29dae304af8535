#pragma once

#include "core/models/session.h"
#include "core/models/stoat_user.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace zuvo {

// The signed-in session as screens see it. Immutable: every change publishes
// a new value. The empty state (no session) means signed out.
class AuthState
{
    Q_GADGET
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT)
    Q_PROPERTY(QVariant user READ qmlUser CONSTANT)
    Q_PROPERTY(QString userId READ qmlUserId CONSTANT)
    Q_PROPERTY(bool busy READ busy CONSTANT)
    Q_PROPERTY(QString error READ qmlError CONSTANT)
    Q_PROPERTY(bool justLoggedInByPhone READ justLoggedInByPhone CONSTANT)

public:
    AuthState() = default;
    AuthState(std::optional<Session> session, std::optional<StoatUser> user, bool busy = false,
              std::optional<QString> error = std::nullopt, bool justLoggedInByPhone = false);

    // Omitted values keep the current ones; the session is always kept and
    // the error always cleared, so no copy can drop the user or the session.
    AuthState copyWith(std::optional<StoatUser> user = std::nullopt,
                       std::optional<bool> busy = std::nullopt,
                       std::optional<bool> justLoggedInByPhone = std::nullopt) const;

    const std::optional<Session> &session() const { return m_session; }
    const std::optional<StoatUser> &user() const { return m_user; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    bool justLoggedInByPhone() const { return m_justLoggedInByPhone; }

    bool signedIn() const { return m_session.has_value(); }

private:
    QVariant qmlUser() const; // a StoatUser, or null
    QString qmlUserId() const { return m_user ? m_user->id() : QString(); }
    QString qmlError() const { return m_error.value_or(QString()); }

    std::optional<Session> m_session;
    std::optional<StoatUser> m_user;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_justLoggedInByPhone = false;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AuthState)
