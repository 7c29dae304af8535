/*
 * Drives the page on which another application asks to sign its user in. Once both the session and
 * the request id are set, start() remembers the signed-in account and fetches the request; phase()
 * then combines the fetch result with the account signed in now. approve() and cancel() meet in
 * decide(), which lets one decision run at a time and hands it to decideTask(). The coroutines
 * hold the page through a QPointer and test it after each wait, since the page may close
 * meanwhile.
 */
#include "features/auth/connected_login_page_state.h"

#include "core/api/stoat_client.h"
#include "state/app_state.h"
#include "state/auth_controller.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>

namespace zuvo {

ConnectedLoginPageState::ConnectedLoginPageState(QObject *parent)
    : QObject(parent),
      m_openExternal([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{ }

AppState *ConnectedLoginPageState::session() const
{
    return m_session;
}

void ConnectedLoginPageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
    start();
}

void ConnectedLoginPageState::setRequestId(const QString &requestId)
{
    if (m_requestId == requestId)
        return;
    m_requestId = requestId;
    Q_EMIT requestIdChanged();
    start();
}

// Both setters call this because the two properties may arrive in either order; the call that
// finds both set does the work, and m_started keeps later ones from fetching again.
void ConnectedLoginPageState::start()
{
    if (m_started || !m_session || m_requestId.isEmpty())
        return;
    m_started = true;
    m_accountId = currentUserId();
    // phase() and username() read the session live, so a change of account has to announce them
    // again.
    connect(m_session->auth(), &AuthController::stateChanged, this,
            &ConnectedLoginPageState::changed);
    fetch(this);
}

QString ConnectedLoginPageState::currentUserId() const
{
    if (!m_session)
        return {};
    const auto &user = m_session->auth()->state().user();
    return user ? user->id() : QString();
}

ConnectedLoginPageState::Phase ConnectedLoginPageState::phase() const
{
    const QString current = currentUserId();
    // Expired wins over a successful fetch. With nobody signed in at the start, m_accountId is
    // empty and a later sign-in still cannot match it.
    if (m_fetchFailed || current.isEmpty() || current != m_accountId)
        return Phase::Expired;
    return m_fetched ? Phase::Shown : Phase::Fetching;
}

QString ConnectedLoginPageState::username() const
{
    if (!m_session)
        return {};
    const auto &user = m_session->auth()->state().user();
    return user ? user->username() : QString();
}

QCoro::Task<void> ConnectedLoginPageState::fetch(QPointer<ConnectedLoginPageState> self)
{
    try {
        const ConnectedLoginRequest request
            = co_await self->m_session->stoatClient()->connectedLoginRequest(self->m_requestId);
        if (!self)
            co_return;
        self->m_appName = request.appName;
        self->m_requestPhone = request.requestPhone;
        self->m_fetched = true;
    } catch (...) {
        if (!self)
            co_return;
        self->m_fetchFailed = true;
    }
    Q_EMIT self->changed();
}

void ConnectedLoginPageState::approve()
{
    decide(true, m_requestPhone);
}

void ConnectedLoginPageState::cancel()
{
    decide(false, false);
}

void ConnectedLoginPageState::decide(bool approved, bool sharePhone)
{
    if (m_deciding || phase() != Phase::Shown)
        return;
    m_deciding = true;
    m_errorText.clear();
    Q_EMIT changed();
    decideTask(this, approved, sharePhone);
}

QCoro::Task<void> ConnectedLoginPageState::decideTask(QPointer<ConnectedLoginPageState> self,
                                                      bool approved, bool sharePhone)
{
    // Sent once per page: after a recorded decision only the hand-back is
    // tried again.
    if (!self->m_returnUri) {
        try {
            // The phone is shared only with an approval, whatever sharePhone says.
            const QUrl returnUri = co_await self->m_session->stoatClient()->decideConnectedLogin(
                self->m_requestId, approved, approved && sharePhone);
            if (!self)
                co_return;
            self->m_returnUri = returnUri;
        } catch (...) {
            if (!self)
                co_return;
            self->m_deciding = false;
            self->m_errorText = QStringLiteral("授权请求无法处理，请回到原应用重新发起。");
            Q_EMIT self->changed();
            co_return;
        }
    }
    const QUrl &returnUri = *self->m_returnUri;
    // The scheme is tested first, so an address other than https never reaches the opener. On
    // success m_deciding stays true, which makes further presses do nothing.
    if (returnUri.scheme() == QLatin1String("https") && self->m_openExternal(returnUri)) {
        Q_EMIT self->finished();
        co_return;
    }
    // m_returnUri is kept, so the next press of either button skips the server and only opens the
    // address again.
    self->m_deciding = false;
    self->m_errorText = QStringLiteral("无法返回原应用，请重试。");
    Q_EMIT self->changed();
}

} // namespace zuvo
