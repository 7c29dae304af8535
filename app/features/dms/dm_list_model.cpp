/*
 * Turns a list of channels into display rows with name, avatar, mute, favourite and unread state.
 * The channels come from outside through setChannels(), the rest from the session's controllers,
 * and a change in either leads to rebuild(). That computes all rows anew, puts favourites first
 * and passes them to applyRows(). rowData() then only reads what was computed.
 */
#include "features/dms/dm_list_model.h"

#include "core/models/stoat_channel_dm.h"
#include "state/app_state.h"

#include <algorithm>

namespace zuvo {

// The channel is compared by id alone; what the list shows of it is compared through the derived
// fields. A new field that is displayed has to be added here, or rows differing only in it count
// as equal.
bool DmRow::operator==(const DmRow &other) const
{
    return channel.id() == other.channel.id() && name == other.name && peerId == other.peerId
        && avatarId == other.avatarId && group == other.group && muted == other.muted
        && favorite == other.favorite && unread == other.unread;
}

DmListModel::DmListModel(QObject *parent) : RowListModel<DmRow>(parent)
{
    const auto counted = [this] {
        Q_EMIT countChanged();
    };
    // The count can change only when rows come or go, so changes within a row do not emit
    // countChanged.
    connect(this, &QAbstractItemModel::rowsInserted, this, counted);
    connect(this, &QAbstractItemModel::rowsRemoved, this, counted);
}

AppState *DmListModel::session() const
{
    return m_session;
}

void DmListModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session) {
        const auto update = [this] {
            rebuild();
        };
        // Each of these sources feeds a field of the rows: favourite, unread, muted, and the names
        // and avatars of users.
        connect(session->favorites(), &FavoriteChannelsController::stateChanged, this, update);
        connect(session->unread(), &UnreadController::stateChanged, this, update);
        connect(session->notificationSettings(),
                &NotificationSettingsController::mutedChannelsChanged, this, update);
        connect(session->derived(), &DerivedState::allUsersChanged, this, update);
    }
    Q_EMIT sessionChanged();
    rebuild();
}

void DmListModel::setChannels(const QList<StoatChannel> &channels)
{
    // Kept even without a session, so the session and the channels may be set in either order;
    // rows appear once both are there.
    m_channels = channels;
    Q_EMIT channelsChanged();
    rebuild();
}

QString DmListModel::unreadText(int count)
{
    // 99 is shown as "99", 100 and above as "99+".
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

// Without a session there is nothing to derive the fields from, so the rows stay as they are.
void DmListModel::rebuild()
{
    if (!m_session)
        return;
    const DerivedState &derived = *m_session->derived();
    const std::optional<QString> &selfId = derived.selfId();
    const QStringList &muted = m_session->notificationSettings()->mutedChannels();
    QList<DmRow> next;
    next.reserve(m_channels.size());
    for (const StoatChannel &channel : m_channels) {
        DmRow row;
        row.channel = channel;
        // Holds only the recipients that are already known. When others are loaded,
        // allUsersChanged runs rebuild() again and the name is computed afresh.
        QHash<QString, StoatUser> users;
        for (const QString &id : channel.recipients()) {
            if (const StoatUser *user = derived.allUsers().find(id))
                users.insert(id, *user);
        }
        row.name = dmChannelDisplayName(channel, users, selfId);
        // Only a DM has a peer; for other channels peerId stays empty, which rowData() relies on
        // to choose the avatar's id.
        if (StoatChannelDm::isDm(channel))
            row.peerId = StoatChannelDm::peerIdFor(channel, selfId.value_or(QString()));
        if (const StoatUser *peer = derived.allUsers().find(row.peerId))
            row.avatarId = peer->avatarId().value_or(QString());
        row.group = channel.channelType() == QLatin1String("Group");
        row.muted = muted.contains(channel.id());
        row.favorite = m_session->favorites()->contains(channel.id());
        row.unread = m_session->unread()->count(channel.id());
        next << row;
    }
    // Favourites first; each group keeps the given order.
    std::stable_sort(next.begin(), next.end(),
                     [](const DmRow &a, const DmRow &b) { return a.favorite && !b.favorite; });
    // The sort above treats two favourites, or two others, as equal, and being stable keeps their
    // order: with B and D as favourites, A B C D becomes B D A C.
    applyRows(next);
}

QVariant DmListModel::rowData(const DmRow &row, int role) const
{
    switch (role) {
    case NameRole:
        return row.name;
    case ChannelRole:
        return QVariant::fromValue(row.channel);
    case ChannelIdRole:
        return row.channel.id();
    case AvatarUserIdRole:
        // A row without a peer, such as a group, uses its channel id here, so the role still has
        // an id to give.
        return row.peerId.isEmpty() ? row.channel.id() : row.peerId;
    case AvatarIdRole:
        return row.avatarId;
    case GroupRole:
        return row.group;
    case MutedRole:
        return row.muted;
    case FavoriteRole:
        return row.favorite;
    case UnreadRole:
        return row.unread;
    case UnreadTextRole:
        return unreadText(row.unread);
    default:
        return {};
    }
}

QHash<int, QByteArray> DmListModel::roleNames() const
{
    return {
        { NameRole, "name" },           { ChannelRole, "channel" },
        { ChannelIdRole, "channelId" }, { AvatarUserIdRole, "avatarUserId" },
        { AvatarIdRole, "avatarId" },   { GroupRole, "group" },
        { MutedRole, "muted" },         { FavoriteRole, "favorite" },
        { UnreadRole, "unread" },       { UnreadTextRole, "unreadText" },
    };
}

} // namespace zuvo
