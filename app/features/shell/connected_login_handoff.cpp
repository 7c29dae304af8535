/*
 * Holds a sign-in request from an app link until the root view can show its approval page.
 * receive() stores the request id, and each new link, view change, host change or page closing
 * queues another openPending(), which checks all conditions afresh. Extra queued calls are
 * therefore harmless.
 */
#include "features/shell/connected_login_handoff.h"

#include "config/built_in_settings.h"
#include "core/deep_link/deep_link_service.h"

namespace zuvo {

ConnectedLoginHandoff::ConnectedLoginHandoff(QObject *parent) : QObject(parent) { }

void ConnectedLoginHandoff::setRootState(RootViewState *state)
{
    if (m_rootState == state)
        return;
    m_rootState = state;
    Q_EMIT rootStateChanged();
    if (!state)
        return;
    connect(state, &RootViewState::viewChanged, this, &ConnectedLoginHandoff::scheduleOpen);
    connect(state, &RootViewState::instanceHostChanged, this, &ConnectedLoginHandoff::scheduleOpen);
    DeepLinkService *links = DeepLinkService::instance();
    connect(links, &DeepLinkService::linkReceived, this, &ConnectedLoginHandoff::receive);
    // The launch link is asked for directly, as linkReceived only reports to those already
    // connected.
    if (const std::optional<QUrl> initial = links->initialLink())
        receive(*initial);
}

void ConnectedLoginHandoff::receive(const QUrl &link)
{
    const std::optional<DeepIntent> intent = DeepLinkService::parse(link.toString());
    if (!intent || intent->kind != DeepIntent::Kind::connectedLogin)
        return;
    const QString requestId = intent->params.value(QStringLiteral("request_id"));
    if (requestId == m_last || requestId == m_pending)
        return;
    // One request waits at a time; a newer one takes the place of one not yet opened.
    m_pending = requestId;
    Q_EMIT pendingChanged();
    scheduleOpen();
}

void ConnectedLoginHandoff::scheduleOpen()
{
    // After the view that follows the change had its turn.
    QMetaObject::invokeMethod(this, &ConnectedLoginHandoff::openPending, Qt::QueuedConnection);
}

void ConnectedLoginHandoff::openPending()
{
    // Home means consent given, no forced update and a session.
    if (m_opening || m_pending.isEmpty() || !m_rootState
        || m_rootState->view() != RootViewState::View::Home
        || m_rootState->instanceHost() != settings::officialWebHost())
        return;
    // All state is settled before the signals go out, so a handler that calls pageClosed() at once
    // finds it consistent.
    m_last = m_pending;
    m_pending.clear();
    m_opening = true;
    Q_EMIT pendingChanged();
    Q_EMIT openRequested(m_last);
}

void ConnectedLoginHandoff::pageClosed()
{
    // A request that arrived while the page was open gets its turn now.
    m_opening = false;
    scheduleOpen();
}

} // namespace zuvo
