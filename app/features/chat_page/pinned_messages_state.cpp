/*
 * Fetches a channel's pinned messages once and publishes them as rows plus a status. Either setter
 * may come first: each calls start(), which launches load() at the moment both values are present.
 */
#include "features/chat_page/pinned_messages_state.h"

#include "features/chat_page/message_hits.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

PinnedMessagesState::PinnedMessagesState(QObject *parent)
    : QObject(parent), m_messages(new MessageHitModel(this))
{ }

void PinnedMessagesState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
    start();
}

void PinnedMessagesState::setChannelId(const QString &channelId)
{
    if (channelId == m_channelId)
        return;
    m_channelId = channelId;
    emit channelIdChanged();
    start();
}

void PinnedMessagesState::start()
{
    // Once both required values are set.
    if (m_started || !m_session || m_channelId.isEmpty())
        return;
    // Stays set, so a later change of session or channel starts no second fetch.
    m_started = true;
    fireAndForget(load(), QStringLiteral("[pinned] "));
}

QCoro::Task<void> PinnedMessagesState::load()
{
    QPointer<PinnedMessagesState> self(this);
    QList<StoatMessage> pinned;
    try {
        pinned = co_await m_session->stoatClient()->fetchPinnedMessages(m_channelId);
    } catch (...) {
        if (self)
            setStatus(Status::Failed);
        co_return;
    }
    // Either object may have been destroyed during the wait, so both are checked before any member
    // is used.
    if (!self || !m_session)
        co_return;
    // Rows go in before the status, so a view reacting to Loaded finds them.
    m_messages->setRows(pinnedRows(pinned, m_session->derived()->allUsers()));
    setStatus(pinned.isEmpty() ? Status::Empty : Status::Loaded);
}

void PinnedMessagesState::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace zuvo
