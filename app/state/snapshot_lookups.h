#pragma once

#include "core/models/stoat_user.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace zuvo {

class AppState;

// What the session controllers look up in the snapshot, the user cache and
// the selection, in one place. Until the snapshot has keyed maps, the user
// cache and the selected channel of its own, it reads the raw Ready lists:
// no channel is selected and no user is cached.
class SnapshotLookups : public QObject
{
    Q_OBJECT

public:
    explicit SnapshotLookups(AppState &appState, QObject *parent = nullptr);

    // selectedChannelIdProvider; empty while no channel is open.
    QString selectedChannelId() const { return {}; }
    // The space of a snapshot channel; empty for a direct message or an
    // unknown channel.
    QString channelSpaceId(const QString &channelId) const
    {
        return m_channelSpace.value(channelId);
    }
    // usersProvider holds the user.
    bool userInSnapshot(const QString &userId) const { return m_users.contains(userId); }
    // userCacheProvider holds the user.
    bool userInCache(const QString &userId) const;
    // Publishes a copy of userCacheProvider with the user.
    void cacheUser(const StoatUser &user);

private:
    void reindex();

    AppState &m_appState;
    // Recomputed once per snapshot rather than scanned at every message.
    QHash<QString, QString> m_channelSpace;
    QSet<QString> m_users;
};

} // namespace zuvo
