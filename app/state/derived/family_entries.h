#pragma once

#include "core/models/stoat_channel.h"
#include "core/permissions/channel_permission_set.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class DerivedState;

// The per-key values of the derived state's families. Each is built on the
// first request for its key, lives as long as the derived state, and emits
// `changed` only when its own value changes, after the whole state has
// been updated.

// The channels of one space, in the space's order.
class ServerChannelsEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by DerivedState")
    Q_PROPERTY(QString serverId READ serverId CONSTANT)
    Q_PROPERTY(QList<zuvo::StoatChannel> channels READ channels NOTIFY changed)

public:
    ServerChannelsEntry(QString serverId, QObject *parent)
        : QObject(parent), m_serverId(std::move(serverId))
    { }

    const QString &serverId() const { return m_serverId; }
    const QList<StoatChannel> &channels() const { return m_channels; }

signals:
    void changed();

private:
    friend class DerivedState;
    // True when the value differs.
    bool assign(QList<StoatChannel> channels);

    const QString m_serverId;
    QList<StoatChannel> m_channels;
    QStringList m_listed; // channel ids the space listed when last computed
};

// The user ids of one space's members, then its owner.
class MemberIdsEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by DerivedState")
    Q_PROPERTY(QString serverId READ serverId CONSTANT)
    Q_PROPERTY(QStringList userIds READ userIds NOTIFY changed)

public:
    MemberIdsEntry(QString serverId, QObject *parent)
        : QObject(parent), m_serverId(std::move(serverId))
    { }

    const QString &serverId() const { return m_serverId; }
    const QStringList &userIds() const { return m_userIds; }

signals:
    void changed();

private:
    friend class DerivedState;
    bool assign(QStringList userIds);

    const QString m_serverId;
    QStringList m_userIds;
};

// The signed-in user's permissions in one space or one channel.
class PermissionsEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by DerivedState")
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(zuvo::ChannelPermissionSet permissions READ permissions NOTIFY changed)

public:
    PermissionsEntry(QString key, QObject *parent) : QObject(parent), m_key(std::move(key)) { }

    // The space id or the channel id.
    const QString &key() const { return m_key; }
    const ChannelPermissionSet &permissions() const { return m_permissions; }

signals:
    void changed();

private:
    friend class DerivedState;
    bool assign(ChannelPermissionSet permissions);

    const QString m_key;
    ChannelPermissionSet m_permissions;
    QString m_spaceId; // channels: the space it was resolved in
};

} // namespace zuvo
