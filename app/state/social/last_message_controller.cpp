/*
 * Keeps the latest message of each channel from live events, history loads and fetches on demand.
 * What any of them accepts goes through record(), which replaces the map, emits stateChanged and
 * updates the channel's preview object if there is one. A known message stops further fetches for
 * its channel; without one, the running fetches and the time of the last attempt decide whether
 * ensure() asks.
 */
#include "state/social/last_message_controller.h"

#include "core/api/stoat_client.h"
#include "core/models/ulid.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QPointer>

namespace zuvo {

LastMessageController::LastMessageController(AppState &appState, StoatClient &client, Clock clock,
                                             QObject *parent)
    : QObject(parent),
      m_client(client),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    connect(appState.events(), &EventRouter::messageReceived, this,
            &LastMessageController::onMessage);
}

std::optional<LastMessage> LastMessageController::lastMessage(const QString &channelId) const
{
    const auto found = m_lastMessages.constFind(channelId);
    if (found == m_lastMessages.cend())
        return std::nullopt;
    return *found;
}

void LastMessageController::setFromMessages(const QString &channelId,
                                            const QList<StoatMessage> &messages)
{
    // Returning before the attempt time is removed keeps the pause in force for a channel whose
    // fetch found nothing.
    if (messages.isEmpty())
        return;
    const StoatMessage &latest = messages.first();
    m_lastAttempt.remove(channelId);
    record(channelId, LastMessage(latest.authorId(), latest.content(), ulidToDate(latest.id())));
}

QCoro::Task<void> LastMessageController::ensure(QString channelId)
{
    if (m_lastMessages.contains(channelId) || m_inFlight.contains(channelId))
        co_return;
    const QDateTime now = m_clock();
    const auto attempt = m_lastAttempt.constFind(channelId);
    // With the 5-second pause, an attempt at 12:00:00 holds back calls until 12:00:05, when a new
    // fetch may start.
    if (attempt != m_lastAttempt.cend() && now < attempt->addDuration(retryPause))
        co_return;

    // Marked before the wait, so a second call made meanwhile returns at the first check.
    m_inFlight.insert(channelId);
    m_lastAttempt.insert(channelId, now);
    QPointer<LastMessageController> self(this);
    std::optional<QList<StoatMessage>> messages;
    try {
        messages = co_await m_client.fetchMessages(channelId);
    } catch (...) {
        // Nothing to show; the cool-down decides when to ask again.
    }
    if (!self)
        co_return;
    // Reached after a failure too, as the catch does not return; a leftover id would block the
    // channel for good.
    m_inFlight.remove(channelId);
    // A live message or a history load that arrived while the fetch ran is
    // newer than (or as new as) its answer.
    if (messages && !m_lastMessages.contains(channelId))
        setFromMessages(channelId, *messages);
}

void LastMessageController::onMessage(const StoatMessage &message)
{
    m_lastAttempt.remove(message.channelId());
    record(message.channelId(),
           LastMessage(message.authorId(), message.content(), ulidToDate(message.id())));
}

void LastMessageController::record(const QString &channelId, LastMessage message)
{
    QHash<QString, LastMessage> lastMessages = m_lastMessages;
    lastMessages.insert(channelId, message);
    // Replaced before the signal, so slots already read the new message.
    m_lastMessages = std::move(lastMessages);
    Q_EMIT stateChanged();
    if (ChannelLastMessage *entry = m_entries.find(channelId))
        entry->assign(std::move(message));
}

void LastMessageController::ensureLastMessage(const QString &channelId)
{
    fireAndForget(ensure(channelId));
}

ChannelLastMessage *LastMessageController::forChannel(const QString &channelId)
{
    return m_entries.obtain(channelId, [&] {
        auto *entry = new ChannelLastMessage(channelId);
        // With no message known yet this assigns none, and the preview stays unknown until
        // record() finds it.
        entry->assign(lastMessage(channelId));
        return entry;
    });
}

void ChannelLastMessage::assign(std::optional<LastMessage> message)
{
    if (message == m_message)
        return;
    m_message = std::move(message);
    Q_EMIT changed();
}

} // namespace zuvo
