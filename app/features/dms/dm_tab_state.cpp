/*
 * Passes the tabs' actions on to the controllers of the session held in m_session and answers
 * through signals. Without a session, the actions that need one do nothing and the queries return
 * defaults. Actions that wait for the server run as static coroutines holding a QPointer to this
 * object, because the page may be destroyed during a wait; they check it before touching the
 * object again. showFriends has to be set before start(), which reads it when called.
 */
#include "features/dms/dm_tab_state.h"

#include "core/models/whole_text.h"
#include "state/app_state.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

DmTabState::DmTabState(QObject *parent) : QObject(parent) { }

AppState *DmTabState::session() const
{
    return m_session;
}

void DmTabState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void DmTabState::setShowFriends(bool showFriends)
{
    if (m_showFriends == showFriends)
        return;
    m_showFriends = showFriends;
    Q_EMIT showFriendsChanged();
}

void DmTabState::start()
{
    // A zero timer runs once control is back in the event loop. The session is tested inside the
    // lambda because it may be gone by then.
    QTimer::singleShot(0, this, [this] {
        if (m_session)
            m_session->friends()->ensureFriendProfiles();
    });
    if (!m_showFriends)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_session)
            return;
        const ContactsFriendsState &contacts = m_session->contactsFriends()->state();
        // A sync that ended in an error is not repeated from here, so reopening the tab does not
        // retry it.
        if (contacts.users().isEmpty() && !contacts.loading() && !contacts.hasError())
            m_session->contactsFriends()->syncContacts();
    });
}

void DmTabState::openChannel(const QString &channelId)
{
    if (!m_session)
        return;
    m_session->derived()->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
}

void DmTabState::openDmWith(const QString &userId)
{
    if (m_session)
        openDmTask(this, userId);
}

// The id is taken by value because the caller's reference may not outlive the first suspension.
QCoro::Task<void> DmTabState::openDmTask(QPointer<DmTabState> self, QString userId)
{
    StoatChannel channel;
    try {
        channel = co_await self->m_session->stoatClient()->openDm(userId);
        if (!self || !self->m_session)
            co_return;
        // Refreshing comes before openChannel and channelReady, so a failed refresh gives the
        // notice and opens nothing.
        co_await self->m_session->auth()->refreshReady();
    } catch (const std::exception &) {
        if (self)
            Q_EMIT self->notice(u"无法打开私信，请重试"_s);
        co_return;
    }
    if (!self)
        co_return;
    self->openChannel(channel.id());
    Q_EMIT self->channelReady(channel);
}

QString DmTabState::notifyLabel(const QString &channelId) const
{
    const QString level
        = m_session ? m_session->notificationSettings()->effectiveLevel(channelId, {}) : QString();
    // This label also stands for a missing session and for a level not listed below.
    QString label = u"跟随空间"_s;
    if (level == u"all"_s)
        label = u"全部消息"_s;
    else if (level == u"mentions"_s)
        label = u"仅@我"_s;
    else if (level == u"none"_s)
        label = u"不接收"_s;
    return u"通知："_s + label;
}

bool DmTabState::notifyMuted(const QString &channelId) const
{
    return m_session
        && m_session->notificationSettings()->effectiveLevel(channelId, {}) == u"none"_s;
}

bool DmTabState::isFavorite(const QString &channelId) const
{
    return m_session && m_session->favorites()->contains(channelId);
}

void DmTabState::toggleFavorite(const QString &channelId)
{
    if (!m_session)
        return;
    // Read before the toggle, which changes the answer; the notice depends on the old state.
    const bool was = isFavorite(channelId);
    m_session->favorites()->toggleFavorite(channelId);
    Q_EMIT notice(was ? u"已取消收藏"_s : u"已收藏并置顶"_s);
}

void DmTabState::markRead(const QString &channelId)
{
    if (m_session)
        m_session->unread()->markRead(channelId);
}

void DmTabState::acceptRequest(const QString &userId)
{
    if (m_session)
        acceptTask(this, userId);
}

QCoro::Task<void> DmTabState::acceptTask(QPointer<DmTabState> self, QString userId)
{
    // QCoro tasks start at once, so the session the caller just tested is still there for this
    // call.
    const bool accepted = co_await self->m_session->friends()->accept(userId);
    if (self)
        Q_EMIT self->notice(accepted ? u"已添加为好友"_s : u"操作失败，请重试"_s);
}

void DmTabState::declineRequest(const QString &userId)
{
    if (m_session)
        declineTask(this, userId);
}

QCoro::Task<void> DmTabState::declineTask(QPointer<DmTabState> self, QString userId)
{
    const bool removed = co_await self->m_session->friends()->remove(userId);
    if (self)
        Q_EMIT self->notice(removed ? u"已拒绝"_s : u"操作失败，请重试"_s);
}

void DmTabState::callPhone(const QString &phone)
{
    // Only a plain number goes into the link.
    static const WholeText digits(u"[0-9]{11}"_s);
    // A number that fails the pattern never reaches openUrl; both failures give the same notice.
    if (!digits.matches(phone) || !QDesktopServices::openUrl(QUrl(u"tel:"_s + phone)))
        Q_EMIT notice(u"无法拨打电话"_s);
}

} // namespace zuvo
