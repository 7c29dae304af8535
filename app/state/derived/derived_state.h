#pragma once

#include "core/permissions/channel_permission_set.h"
#include "state/derived/derived_maps.h"
#include "state/derived/family_entries.h"
#include "state/derived/member_displays.h"
#include "state/ready/ready_change.h"
#include "state/ready/ready_edit.h"
#include "state/ready/ready_snapshot.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

// The Ready snapshot and everything the screens read from it: users,
// channels, spaces and members as value objects, the user cache, the
// selections and the families per space and channel.
//
// Every write goes through one pipeline: the new snapshot and all values
// derived from it are computed first, then the change signals go out
// (readyChanged, then the maps, then the family entries), so any observer
// sees one consistent state. A snapshot edit recomputes only the entries
// its ReadyChange names; a whole new snapshot reuses the value objects of
// unchanged server objects. Each signal goes out only when its own value
// changed.
class DerivedState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
    Q_PROPERTY(zuvo::UserMap users READ users NOTIFY usersChanged)
    Q_PROPERTY(zuvo::ChannelMap channels READ channels NOTIFY channelsChanged)
    Q_PROPERTY(zuvo::SpaceMap servers READ servers NOTIFY serversChanged)
    Q_PROPERTY(QList<zuvo::StoatServer> spaceList READ spaceList NOTIFY serversChanged)
    Q_PROPERTY(zuvo::MemberMap members READ members NOTIFY membersChanged)
    Q_PROPERTY(zuvo::UserMap userCache READ userCache WRITE setUserCache NOTIFY userCacheChanged)
    Q_PROPERTY(zuvo::UserMap allUsers READ allUsers NOTIFY allUsersChanged)
    Q_PROPERTY(QString selectedServerId READ qmlSelectedServerId WRITE qmlSetSelectedServerId NOTIFY
                   selectedServerIdChanged)
    Q_PROPERTY(QString selectedChannelId READ qmlSelectedChannelId WRITE qmlSetSelectedChannelId
                   NOTIFY selectedChannelIdChanged)

public:
    explicit DerivedState(QObject *parent = nullptr);
    ~DerivedState() override;

    // The maps derived from one snapshot.
    struct Maps
    {
        UserMap users;
        ChannelMap channels;
        SpaceMap servers;
        MemberMap members;
        UserMap allUsers;
        UserMap userCache; // what allUsers was built with
    };
    // What a whole new snapshot is derived against: the current snapshot
    // and maps, whose value objects are kept for objects that did not
    // change (so nothing on screen is rebuilt for them).
    struct Base
    {
        std::optional<ReadySnapshot> ready;
        Maps maps;
    };
    Base base() const;
    // The maps of `next`; a map with the same entries as the base's is the
    // base's own. Touches only its arguments, so it runs on a worker thread
    // while the state goes on changing its own copies.
    static Maps derive(const ReadySnapshot &next, const Base &base);

    // readyProvider: none until the first snapshot.
    const std::optional<ReadySnapshot> &ready() const { return m_ready; }
    // A whole new snapshot, or none at sign-out. The replaced snapshot and
    // maps are freed on a worker thread.
    void setReady(std::optional<ReadySnapshot> snapshot);
    // A whole new snapshot with its maps derived ahead (derive()).
    void setReady(ReadySnapshot snapshot, Maps maps);
    // An edit of the current snapshot; publishes even when the edit changed
    // nothing (readyChanged alone goes out then).
    void publish(const ReadyEdit &edit);

    // usersProvider, channelsProvider, serversProvider (in snapshot order),
    // membersProvider; empty without a snapshot.
    const UserMap &users() const { return m_users; }
    const ChannelMap &channels() const { return m_channels; }
    const SpaceMap &servers() const { return m_servers; }
    QList<StoatServer> spaceList() const { return m_servers.values(); }
    // The channel with that id (a StoatChannel), or null: for views that
    // know a channel by its id only.
    Q_INVOKABLE QVariant channelById(const QString &id) const;
    const MemberMap &members() const { return m_members; }

    // userCacheProvider: users learned outside the snapshot. Writers
    // publish a changed copy.
    const UserMap &userCache() const { return m_userCache; }
    void setUserCache(UserMap cache);
    // allUsersProvider: the cache with the snapshot's users over it.
    const UserMap &allUsers() const { return m_allUsers; }

    // selectedServerIdProvider, selectedChannelIdProvider.
    const std::optional<QString> &selectedServerId() const { return m_selectedServerId; }
    void setSelectedServerId(std::optional<QString> id);
    const std::optional<QString> &selectedChannelId() const { return m_selectedChannelId; }
    void setSelectedChannelId(std::optional<QString> id);

    // The signed-in user's id (AuthState.user); none while signed out.
    const std::optional<QString> &selfId() const { return m_selfId; }
    void setSelfId(std::optional<QString> id);

    // serverChannelsProvider, serverMemberIdsProvider,
    // serverPermissionsProvider and channelPermissionsProvider: one value
    // per key, computed on the first request and kept current.
    QList<StoatChannel> serverChannels(const QString &serverId)
    {
        return serverChannelsEntry(serverId)->channels();
    }
    QStringList serverMemberIds(const QString &serverId)
    {
        return serverMemberIdsEntry(serverId)->userIds();
    }
    ChannelPermissionSet serverPermissions(const QString &serverId)
    {
        return serverPermissionsEntry(serverId)->permissions();
    }
    ChannelPermissionSet channelPermissions(const QString &channelId)
    {
        return channelPermissionsEntry(channelId)->permissions();
    }
    // The same values as objects that views bind to.
    Q_INVOKABLE zuvo::ServerChannelsEntry *serverChannelsEntry(const QString &serverId);
    Q_INVOKABLE zuvo::MemberIdsEntry *serverMemberIdsEntry(const QString &serverId);
    Q_INVOKABLE zuvo::PermissionsEntry *serverPermissionsEntry(const QString &serverId);
    Q_INVOKABLE zuvo::PermissionsEntry *channelPermissionsEntry(const QString &channelId);

    // memberDisplayName and memberRoleColor over the current maps; an
    // empty space id means none, an invalid colour the default one.
    QString displayName(const QString &serverId, const QString &userId) const;
    QColor roleColor(const QString &serverId, const QString &userId) const;
    // The same as an object that views bind to.
    Q_INVOKABLE zuvo::MemberDisplay *memberDisplay(const QString &serverId, const QString &userId)
    {
        return m_displays->forMember(serverId, userId);
    }

signals:
    // A new snapshot; `change` names the keys it changed.
    void readyChanged(const zuvo::ReadyChange &change);
    void usersChanged();
    void channelsChanged();
    void serversChanged();
    void membersChanged();
    void userCacheChanged();
    void allUsersChanged();
    void selectedServerIdChanged();
    void selectedChannelIdChanged();

private:
    struct Pending;

    void replace(std::optional<ReadySnapshot> snapshot, Maps maps);
    void update(const ReadyChange &change, Pending &pending);
    void rebuildAllUsers(Pending &pending);
    void updateAllUsers(const QString &id, Pending &pending);
    void refreshFamilies(const ReadyChange &change, Pending &pending);
    void refreshAllFamilies(Pending &pending);
    void refreshPermissionFamilies(Pending &pending);
    void refreshSpaceFamilies(const QString &serverId, Pending &pending);
    void emitPending(const Pending &pending, const ReadyChange *change);

    bool computeServerChannels(ServerChannelsEntry *entry);
    bool computeMemberIds(MemberIdsEntry *entry);
    bool computeServerPermissions(PermissionsEntry *entry);
    bool computeChannelPermissions(PermissionsEntry *entry);
    std::optional<StoatMember> selfMember(const QString &serverId) const;

    QString qmlSelectedServerId() const { return m_selectedServerId.value_or(QString()); }
    void qmlSetSelectedServerId(const QString &id);
    QString qmlSelectedChannelId() const { return m_selectedChannelId.value_or(QString()); }
    void qmlSetSelectedChannelId(const QString &id);

    std::optional<ReadySnapshot> m_ready;
    UserMap m_users;
    ChannelMap m_channels;
    SpaceMap m_servers;
    MemberMap m_members;
    UserMap m_userCache;
    UserMap m_allUsers;
    std::optional<QString> m_selectedServerId;
    std::optional<QString> m_selectedChannelId;
    std::optional<QString> m_selfId;
    MemberDisplays *m_displays = new MemberDisplays(*this);

    QHash<QString, ServerChannelsEntry *> m_serverChannels;
    QHash<QString, MemberIdsEntry *> m_memberIds;
    QHash<QString, PermissionsEntry *> m_serverPermissions;
    QHash<QString, PermissionsEntry *> m_channelPermissions;
    // Which entries to look at when a channel or a space changes.
    QHash<QString, QList<ServerChannelsEntry *>> m_listedBy; // channel id
    QHash<QString, QList<PermissionsEntry *>> m_channelPermissionsIn; // space id
};

} // namespace zuvo
