/*
 * Builds the immutable value that describes who is signed in, derives changed copies of it and
 * exposes its user to QML.
 */
#include "state/auth_state.h"

namespace zuvo {

AuthState::AuthState(std::optional<Session> session, std::optional<StoatUser> user, bool busy,
                     std::optional<QString> error, bool justLoggedInByPhone)
    : m_session(std::move(session)),
      m_user(std::move(user)),
      m_busy(busy),
      m_error(std::move(error)),
      m_justLoggedInByPhone(justLoggedInByPhone)
{ }

AuthState AuthState::copyWith(std::optional<StoatUser> user, std::optional<bool> busy,
                              std::optional<bool> justLoggedInByPhone) const
{
    // An empty user means "keep", so signing out takes a new AuthState; copyWith(std::nullopt,
    // true) changes only busy and drops the error.
    return AuthState(m_session, user ? std::move(user) : m_user, busy.value_or(m_busy),
                     std::nullopt, justLoggedInByPhone.value_or(m_justLoggedInByPhone));
}

QVariant AuthState::qmlUser() const
{
    return m_user ? QVariant::fromValue(*m_user) : QVariant();
}

} // namespace zuvo
