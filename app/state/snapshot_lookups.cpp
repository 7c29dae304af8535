/*
 * Answers the session controllers' lookups from the derived state, which is read afresh on every
 * call, so no result is kept here. A missing selection, channel or space comes back as an empty
 * string.
 */
#include "state/snapshot_lookups.h"

#include "state/app_state.h"

namespace zuvo {

SnapshotLookups::SnapshotLookups(AppState &appState, QObject *parent)
    : QObject(parent), m_appState(appState)
{ }

QString SnapshotLookups::selectedChannelId() const
{
    return m_appState.derived()->selectedChannelId().value_or(QString());
}

QString SnapshotLookups::channelSpaceId(const QString &channelId) const
{
    const StoatChannel *channel = m_appState.derived()->channels().find(channelId);
    return channel ? channel->serverId().value_or(QString()) : QString();
}

bool SnapshotLookups::userInSnapshot(const QString &userId) const
{
    return m_appState.derived()->users().contains(userId);
}

bool SnapshotLookups::userInCache(const QString &userId) const
{
    return m_appState.derived()->userCache().contains(userId);
}

void SnapshotLookups::cacheUser(const StoatUser &user)
{
    // Works on a local copy, because the setter takes a whole map.
    UserMap cache = m_appState.derived()->userCache();
    cache.insert(user.id(), user);
    m_appState.derived()->setUserCache(std::move(cache));
}

} // namespace zuvo
