/*
 * Keeps the home screen's badges, conversation list and first-frame work in step with the session.
 * Setting a session connects its signals, starts the snapshot sync and then computes everything
 * once; later signals refresh only the part they concern. Separately, watchFirstFrame leads
 * through watchWindow to onFirstFrame, which runs the deferred start-up work a single time. Badges
 * and conversations are cached in members, so the getters don't scan the snapshot.
 */
#include "features/home/home_page_state.h"

#include "features/spaces/unread_pill.h"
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
    // The connections come from several senders, so their handles are kept and dropped one by one;
    // otherwise the old session would go on updating this page.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_session = session;
    if (session) {
        const auto update = [this] {
            updateBadges();
        };
        m_connections = {
            connect(session, &AppState::readyChanged, this, &HomePageState::readyChanged),
            connect(session->unread(), &UnreadController::stateChanged, this, update),
            connect(session->derived(), &DerivedState::serversChanged, this, update),
            connect(session->friends(), &FriendsController::stateChanged, this, update),
            connect(session->derived(), &DerivedState::readyChanged, this,
                    &HomePageState::onReadyChanged),
        };
        // The signed-in screen is what keeps the snapshot following the
        // server's change events; the first call starts the sync.
        session->readySync();
    }
    emit sessionChanged();
    // ready() is computed from the session, so a swap can change it without the session itself
    // signalling.
    emit readyChanged();
    updateBadges();
    updateDirectChannels();
}

void HomePageState::onReadyChanged(const ReadyChange &change)
{
    // A whole change replaces the snapshot, so there is no list of ids worth checking.
    if (change.whole) {
        updateDirectChannels();
        return;
    }
    // Space channels come and go far more often than conversations; only a
    // change of a DM or group is worth a scan of every channel.
    const ChannelMap &channels = m_session->derived()->channels();
    for (const QString &id : change.channels) {
        const StoatChannel *channel = channels.find(id);
        // Both tests are needed. A deleted conversation is no longer in the map and is recognised
        // only by its remembered id, while a new one is not remembered yet and is recognised by
        // having no server.
        if (m_directIds.contains(id) || (channel && !channel->serverId())) {
            updateDirectChannels();
            return;
        }
    }
}

void HomePageState::updateDirectChannels()
{
    // Built aside and then swapped in, so the list and its id set always match. Without a session
    // both end up empty.
    QList<StoatChannel> direct;
    QSet<QString> ids;
    if (m_session) {
        for (const StoatChannel &channel : m_session->derived()->channels().values()) {
            if (!channel.serverId()) {
                direct.append(channel);
                ids.insert(channel.id());
            }
        }
    }
    m_directChannels = std::move(direct);
    m_directIds = std::move(ids);
    emit directChannelsChanged();
}

void HomePageState::setTabIndex(int index)
{
    if (index < 0 || index > 3 || index == m_tabIndex)
        return;
    m_tabIndex = index;
    emit tabIndexChanged();
}

void HomePageState::setPopular(bool popular)
{
    if (m_popular == popular)
        return;
    m_popular = popular;
    emit popularChanged();
}

QString HomePageState::badgeText(int count)
{
    return unreadPillText(count);
}

QStringList HomePageState::badgeTexts() const
{
    QStringList texts;
    for (int count : m_badges)
        texts.append(badgeText(count));
    return texts;
}

void HomePageState::updateBadges()
{
    QList<int> badges { 0, 0, 0, 0 };
    if (m_session) {
        // Gathers the channels of every space first, because the unread counts are keyed by
        // channel and don't tell which tab they belong to.
        QSet<QString> spaceChannels;
        for (const StoatServer &space : m_session->derived()->servers().values()) {
            for (const QString &id : space.channelIds())
                spaceChannels.insert(id);
        }
        const QMap<QString, int> &counts = m_session->unread()->counts();
        // With counts a=3, b=2 and c=1 and only a in a space, badge 0 becomes 3 and badge 2
        // becomes 3.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            badges[spaceChannels.contains(it.key()) ? 0 : 2] += it.value();
        badges[1] = int(m_session->friends()->usersWith(relationships::incoming).size());
    }
    // Unread changes that leave all four sums equal don't make the view refresh.
    if (badges == m_badges)
        return;
    m_badges = badges;
    emit badgesChanged();
}

bool HomePageState::ready() const
{
    return m_session && m_session->hasReady();
}

void HomePageState::watchFirstFrame(QQuickItem *page)
{
    if (!page)
        return;
    // The page may not be in a window yet; then the watch starts when it enters one.
    if (page->window()) {
        watchWindow(page->window());
        return;
    }
    connect(page, &QQuickItem::windowChanged, this, &HomePageState::watchWindow,
            Qt::SingleShotConnection);
}

void HomePageState::watchWindow(QQuickWindow *window)
{
    // m_watching covers the time between connecting and the first frame, so a second call doesn't
    // connect again.
    if (m_watching || m_firstFrameShown || !window)
        return;
    m_watching = true;
    // frameSwapped comes from the render thread; the queued call lands here.
    connect(window, &QQuickWindow::frameSwapped, this, &HomePageState::onFirstFrame,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Asks for a redraw, as an idle window might otherwise swap no frame and the start-up work
    // would wait.
    window->update();
}

void HomePageState::onFirstFrame()
{
    if (m_firstFrameShown)
        return;
    // Set before the signal, so a handler that reads the property sees the new value.
    m_firstFrameShown = true;
    emit firstFrameShownChanged();
    startOfflineQueueFlush();
    // Once per sign-in by phone number: offer to match address-book friends.
    if (m_session && m_session->auth()->state().justLoggedInByPhone()) {
        // Cleared before the prompt is requested, so the same sign-in can't ask for it again.
        m_session->auth()->clearJustLoggedInByPhone();
        emit contactsPromptRequested();
    }
}

void HomePageState::startOfflineQueueFlush()
{
    // Not awaited; a failure goes to the debug log.
    if (m_session)
        m_session->pendingMessages()->flushQueue();
    emit flushStarted();
}

} // namespace zuvo
