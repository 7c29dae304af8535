#include "state/social/unread_controller.h"

#include "core/models/stoat_message.h"
#include "state/app_state.h"

namespace zuvo {

UnreadController::UnreadController(AppState &appState, Inputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
    if (!m_inputs.signedInUserId) {
        AuthController *auth = appState.auth();
        m_inputs.signedInUserId = [auth] {
            const std::optional<StoatUser> &user = auth->state().user();
            return user ? user->id() : QString();
        };
    }
    connect(appState.events(), &EventRouter::messageReceived, this, &UnreadController::onMessage);
}

std::optional<QDateTime> UnreadController::boundary(const QString &channelId) const
{
    const auto found = m_boundaries.constFind(channelId);
    if (found == m_boundaries.cend())
        return std::nullopt;
    return *found;
}

void UnreadController::markRead(const QString &channelId)
{
    if (!m_counts.contains(channelId) && !m_boundaries.contains(channelId))
        return;
    QMap<QString, int> counts = m_counts;
    counts.remove(channelId);
    QMap<QString, QDateTime> boundaries = m_boundaries;
    boundaries.remove(channelId);
    publishCounts(std::move(counts));
    publishBoundaries(std::move(boundaries));
    updateEntry(channelId);
}

void UnreadController::onMessage(const StoatMessage &message)
{
    const QString &channelId = message.channelId();
    if (m_inputs.selectedChannelId && m_inputs.selectedChannelId() == channelId)
        return;
    // Without a signed-in user an authorless message counts as one's own.
    const QString ownId = m_inputs.signedInUserId();
    const QString &author = message.authorId();
    if (author == ownId)
        return;
    const bool mentioned = !ownId.isEmpty() && message.mentions().contains(ownId);
    const QString spaceId
        = m_inputs.channelSpaceId ? m_inputs.channelSpaceId(channelId) : QString();
    if (m_inputs.countUnread && !m_inputs.countUnread(channelId, mentioned, spaceId))
        return;
    if (!author.isEmpty() && m_inputs.isBlocked && m_inputs.isBlocked(author))
        return;
    const bool first = !m_counts.contains(channelId);
    QMap<QString, int> counts = m_counts;
    counts.insert(channelId, m_counts.value(channelId) + 1);
    publishCounts(std::move(counts));
    // Only the first message since the last mark-read sets the boundary.
    if (first) {
        if (const std::optional<QDateTime> sentAt = message.sentAt()) {
            QMap<QString, QDateTime> boundaries = m_boundaries;
            boundaries.insert(channelId, *sentAt);
            publishBoundaries(std::move(boundaries));
        }
    }
    updateEntry(channelId);
}

void UnreadController::publishCounts(QMap<QString, int> counts)
{
    m_counts = std::move(counts);
    Q_EMIT stateChanged();
}

void UnreadController::publishBoundaries(QMap<QString, QDateTime> boundaries)
{
    m_boundaries = std::move(boundaries);
    Q_EMIT unreadBoundaryChanged();
}

ChannelUnread *UnreadController::forChannel(const QString &channelId)
{
    return m_entries.obtain(channelId, [&] {
        auto *entry = new ChannelUnread(channelId);
        entry->assign(count(channelId), m_boundaries.value(channelId));
        return entry;
    });
}

void UnreadController::updateEntry(const QString &channelId)
{
    if (ChannelUnread *entry = m_entries.find(channelId))
        entry->assign(count(channelId), m_boundaries.value(channelId));
}

void ChannelUnread::assign(int count, QDateTime firstUnreadAt)
{
    if (count == m_count && firstUnreadAt == m_firstUnreadAt)
        return;
    m_count = count;
    m_firstUnreadAt = std::move(firstUnreadAt);
    Q_EMIT changed();
}

} // namespace zuvo
