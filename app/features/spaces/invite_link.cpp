/*
 * Finds a space's first channel that is not a voice channel and turns an invite code for it into a
 * link. The id from inviteChannel() goes to request(), which starts a coroutine; its outcome lands
 * in m_link or m_error, and one resultChanged announces either.
 */
#include "features/spaces/invite_link.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

InviteLink::InviteLink(QObject *parent) : QObject(parent) { }

void InviteLink::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

QString InviteLink::inviteChannel(const QString &spaceId) const
{
    if (!m_session)
        return {};
    for (const StoatChannel &channel : m_session->derived()->serverChannels(spaceId)) {
        if (!channel.isVoice())
            return channel.id();
    }
    return {};
}

void InviteLink::request(const QString &channelId)
{
    if (m_session && !channelId.isEmpty())
        fireAndForget(requestTask(channelId));
}

QCoro::Task<void> InviteLink::requestTask(QString channelId)
{
    // Both guards are taken before the await, because this object or the session can be destroyed
    // while the reply is pending. They are tested after it, before a member is touched.
    QPointer<InviteLink> self(this);
    QPointer<AppState> session = m_session;
    QString code;
    try {
        code = co_await session->stoatClient()->createInvite(channelId);
    } catch (...) { }
    if (!self || !session)
        co_return;
    if (code.isEmpty())
        m_error = QStringLiteral("生成失败，请重试");
    else
        m_link = QStringLiteral("https://") + session->instanceConfig().host()
            + QStringLiteral("/invite/") + code;
    emit resultChanged();
}

} // namespace zuvo
