#pragma once

#include "core/models/stoat_user.h"

#include <QObject>
#include <QString>

namespace zuvo {

class AppState;

// What the session controllers look up in the snapshot, the user cache and
// the selection, in one place: the derived state's keyed maps.
class SnapshotLookups : public QObject
{
    Q_OBJECT

public:
    explicit SnapshotLookups(AppState &appState, QObject *parent = nullptr);

    // selectedChannelIdProvider; empty while no channel is open.
    QString selectedChannelId() const;
    // The space of a snapshot channel; empty for a direct message or an
    // unknown channel.
    QString channelSpaceId(const QString &channelId) const;
    // usersProvider holds the user.
    bool userInSnapshot(const QString &userId) const;
    // userCacheProvider holds the user.
    bool userInCache(const QString &userId) const;
    // Publishes a copy of userCacheProvider with the user.
    void cacheUser(const StoatUser &user);

private:
    AppState &m_appState;
};

} // namespace zuvo
