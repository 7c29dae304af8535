#include "features/home/home_page_state.h"

#include "state/app_state.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace zuvo {

HomePageState::HomePageState(QObject *parent) : QObject(parent) { }

AppState *HomePageState::session() const
{
    return m_session;
}

void HomePageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    disconnect(m_readyConnection);
    m_session = session;
    if (session) {
        m_readyConnection
            = connect(session, &AppState::readyChanged, this, &HomePageState::readyChanged);
        // The signed-in screen is what keeps the snapshot following the
        // server's change events; the first call starts the sync.
        session->readySync();
    }
    emit sessionChanged();
    emit readyChanged();
}

bool HomePageState::ready() const
{
    return m_session && m_session->hasReady();
}

void HomePageState::watchFirstFrame(QQuickItem *page)
{
    if (!page)
        return;
    if (page->window()) {
        watchWindow(page->window());
        return;
    }
    connect(page, &QQuickItem::windowChanged, this, &HomePageState::watchWindow,
            Qt::SingleShotConnection);
}

void HomePageState::watchWindow(QQuickWindow *window)
{
    if (m_watching || m_firstFrameShown || !window)
        return;
    m_watching = true;
    // frameSwapped comes from the render thread; the queued call lands here.
    connect(window, &QQuickWindow::frameSwapped, this, &HomePageState::onFirstFrame,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void HomePageState::onFirstFrame()
{
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    emit firstFrameShownChanged();
    startOfflineQueueFlush();
}

void HomePageState::startOfflineQueueFlush()
{
    // Not awaited; a failure goes to the debug log.
    if (m_session)
        m_session->flushPendingMessages();
    emit flushStarted();
}

} // namespace zuvo
