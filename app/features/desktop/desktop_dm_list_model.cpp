#include "features/desktop/desktop_dm_list_model.h"

#include "core/models/stoat_channel_dm.h"
#include "features/desktop/format_list_time.h"

namespace zuvo {

DesktopDmListModel::DesktopDmListModel(QObject *parent) : RowListModel(parent) { }

void DesktopDmListModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    if (m_session) {
        DerivedState *derived = m_session->derived();
        auto refreshAll = [this] {
            QList<DesktopDmRow> next = m_rows;
            for (DesktopDmRow &entry : next) {
                if (const StoatChannel *channel
                    = m_session->derived()->channels().find(entry.channelId))
                    entry = row(*channel);
            }
            applyRows(next);
        };
        m_sessionConnections << connect(derived, &DerivedState::channelsChanged, this,
                                        &DesktopDmListModel::rebuild)
                             << connect(m_session->favorites(),
                                        &FavoriteChannelsController::stateChanged, this,
                                        &DesktopDmListModel::rebuild)
                             << connect(derived, &DerivedState::allUsersChanged, this, refreshAll)
                             << connect(m_session->notificationSettings(),
                                        &NotificationSettingsController::mutedChannelsChanged, this,
                                        refreshAll);
        auto selected = std::make_shared<QString>(derived->selectedChannelId().value_or(QString()));
        m_sessionConnections << connect(
            derived, &DerivedState::selectedChannelIdChanged, this, [this, derived, selected] {
                const QString before = *selected;
                *selected = derived->selectedChannelId().value_or(QString());
                refreshRow(before);
                refreshRow(*selected);
            });
    }
    emit sessionChanged();
    rebuild();
}

void DesktopDmListModel::rebuild()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_channelConnections))
        disconnect(connection);
    m_channelConnections.clear();
    QList<DesktopDmRow> favorites;
    QList<DesktopDmRow> others;
    if (m_session) {
        const FavoriteChannelsController *favorite = m_session->favorites();
        for (const StoatChannel &channel : m_session->derived()->channels()) {
            if (!StoatChannelDm::isDm(channel) && channel.serverId())
                continue;
            const QString id = channel.id();
            auto refresh = [this, id] {
                refreshRow(id);
            };
            m_channelConnections << connect(m_session->unread()->forChannel(id),
                                            &ChannelUnread::changed, this, refresh)
                                 << connect(m_session->lastMessage()->forChannel(id),
                                            &ChannelLastMessage::changed, this, refresh);
            m_session->lastMessage()->ensureLastMessage(id);
            (favorite->contains(id) ? favorites : others).append(row(channel));
        }
    }
    applyRows(favorites + others);
}

void DesktopDmListModel::refreshRow(const QString &channelId)
{
    if (!m_session || channelId.isEmpty())
        return;
    const StoatChannel *channel = m_session->derived()->channels().find(channelId);
    for (qsizetype i = 0; channel && i < m_rows.size(); ++i) {
        if (m_rows[i].channelId != channelId)
            continue;
        DesktopDmRow next = row(*channel);
        if (next == m_rows[i])
            return;
        m_rows[i] = std::move(next);
        emit dataChanged(index(int(i)), index(int(i)));
        return;
    }
}

DesktopDmRow DesktopDmListModel::row(const StoatChannel &channel) const
{
    DerivedState *derived = m_session->derived();
    const std::optional<QString> &selfId = derived->selfId();
    DesktopDmRow row;
    row.channelId = channel.id();
    const QString peerId = StoatChannelDm::isDm(channel)
        ? StoatChannelDm::peerIdFor(channel, selfId.value_or(QString()))
        : QString();
    // The name needs only the peer of all users.
    QHash<QString, StoatUser> peer;
    const StoatUser *peerUser = peerId.isEmpty() ? nullptr : derived->allUsers().find(peerId);
    if (peerUser)
        peer.insert(peerId, *peerUser);
    row.name = dmChannelDisplayName(channel, peer, selfId);
    row.avatarKey = peerId.isEmpty() ? channel.id() : peerId;
    row.avatarId = peerUser ? peerUser->avatarId().value_or(QString()) : QString();
    row.unread = m_session->unread()->count(channel.id());
    const std::optional<LastMessage> last = m_session->lastMessage()->lastMessage(channel.id());
    row.preview = last && !last->content().isEmpty() ? last->content() : QStringLiteral("暂无消息");
    row.time = last ? formatListTime(last->sentAt()) : QString();
    row.muted = m_session->notificationSettings()->mutedChannels().contains(channel.id());
    row.favorite = m_session->favorites()->contains(channel.id());
    row.selected = derived->selectedChannelId() == channel.id();
    return row;
}

QVariant DesktopDmListModel::rowData(const DesktopDmRow &row, int role) const
{
    switch (Role(role)) {
    case ChannelIdRole:
        return row.channelId;
    case NameRole:
        return row.name;
    case AvatarKeyRole:
        return row.avatarKey;
    case AvatarIdRole:
        return row.avatarId;
    case UnreadRole:
        return row.unread;
    case PreviewRole:
        return row.preview;
    case TimeRole:
        return row.time;
    case MutedRole:
        return row.muted;
    case FavoriteRole:
        return row.favorite;
    case SelectedRole:
        return row.selected;
    }
    return {};
}

QHash<int, QByteArray> DesktopDmListModel::roleNames() const
{
    return {
        { ChannelIdRole, "channelId" }, { NameRole, "name" },     { AvatarKeyRole, "avatarKey" },
        { AvatarIdRole, "avatarId" },   { UnreadRole, "unread" }, { PreviewRole, "preview" },
        { TimeRole, "time" },           { MutedRole, "muted" },   { FavoriteRole, "favorite" },
        { SelectedRole, "selected" },
    };
}

} // namespace zuvo
