#include "features/desktop/desktop_channel_panel_model.h"

#include "features/chat/mention_codec.h"
#include "features/desktop/channel_panel_layout.h"
#include "features/desktop/format_list_time.h"
#include "state/voice/voice_channel_heads.h"

namespace zuvo {

DesktopChannelPanelModel::DesktopChannelPanelModel(QObject *parent) : RowListModel(parent) { }

void DesktopChannelPanelModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    connectSession();
    emit sessionChanged();
    followSpace();
}

void DesktopChannelPanelModel::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
    followSpace();
}

void DesktopChannelPanelModel::toggleCategory(const QString &groupKey)
{
    m_openByCategory.insert(groupKey, !m_openByCategory.value(groupKey, true));
    rebuild();
}

void DesktopChannelPanelModel::connectSession()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    if (!m_session)
        return;
    DerivedState *derived = m_session->derived();
    // Changes that reach every row of the space: names in previews, the
    // muted set, the space's categories.
    m_sessionConnections << connect(derived, &DerivedState::allUsersChanged, this,
                                    [this] {
                                        refreshAllRows();
                                        refreshHeader();
                                    })
                         << connect(derived, &DerivedState::membersChanged, this,
                                    &DesktopChannelPanelModel::refreshAllRows)
                         << connect(derived, &DerivedState::serversChanged, this,
                                    [this] {
                                        rebuild();
                                        refreshHeader();
                                    })
                         << connect(m_session->notificationSettings(),
                                    &NotificationSettingsController::mutedChannelsChanged, this,
                                    &DesktopChannelPanelModel::refreshAllRows)
                         // Who is in the voice rooms, and where the own call is.
                         << connect(m_session->voice(), &VoiceController::stateChanged, this,
                                    &DesktopChannelPanelModel::refreshAllRows)
                         << connect(m_session->voice(), &VoiceController::channelUsersChanged, this,
                                    &DesktopChannelPanelModel::refreshAllRows)
                         << connect(m_session->voiceCounts(), &VoiceChannelCounts::countsChanged,
                                    this, &DesktopChannelPanelModel::refreshAllRows);
    // The selection moves between two rows.
    auto selected = std::make_shared<QString>(derived->selectedChannelId().value_or(QString()));
    m_sessionConnections << connect(
        derived, &DerivedState::selectedChannelIdChanged, this, [this, derived, selected] {
            const QString before = *selected;
            *selected = derived->selectedChannelId().value_or(QString());
            refreshRows(before);
            refreshRows(*selected);
        });
}

void DesktopChannelPanelModel::followSpace()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_spaceConnections))
        disconnect(connection);
    m_spaceConnections.clear();
    if (m_session && !m_serverId.isEmpty()) {
        DerivedState *derived = m_session->derived();
        m_spaceConnections << connect(derived->serverChannelsEntry(m_serverId),
                                      &ServerChannelsEntry::changed, this,
                                      &DesktopChannelPanelModel::rebuild)
                           << connect(derived->serverMemberIdsEntry(m_serverId),
                                      &MemberIdsEntry::changed, this,
                                      &DesktopChannelPanelModel::refreshHeader);
    }
    rebuild();
    refreshHeader();
}

void DesktopChannelPanelModel::rebuild()
{
    QList<DesktopChannelRow> next;
    const StoatServer *space = m_session && !m_serverId.isEmpty()
        ? m_session->derived()->servers().find(m_serverId)
        : nullptr;
    QList<StoatChannel> channels;
    if (space)
        channels = m_session->derived()->serverChannels(m_serverId);

    // The rows of the channels shown follow those channels' own changes.
    for (const QMetaObject::Connection &connection : std::as_const(m_channelConnections))
        disconnect(connection);
    m_channelConnections.clear();
    for (const StoatChannel &channel : std::as_const(channels)) {
        const QString id = channel.id();
        auto refresh = [this, id] {
            refreshRows(id);
        };
        m_channelConnections << connect(m_session->unread()->forChannel(id),
                                        &ChannelUnread::changed, this, refresh);
        if (!channel.isVoice()) {
            m_channelConnections << connect(m_session->lastMessage()->forChannel(id),
                                            &ChannelLastMessage::changed, this, refresh);
            m_session->lastMessage()->ensureLastMessage(id);
        }
    }

    if (space) {
        for (const ChannelPanelEntry &entry :
             channelPanelLayout(*space, channels, m_openByCategory)) {
            if (entry.header) {
                DesktopChannelRow row;
                row.header = true;
                row.groupKey = entry.groupKey;
                row.title = entry.title;
                row.open = entry.open;
                next.append(std::move(row));
            } else {
                next.append(channelRow(entry.groupKey, entry.channel));
            }
        }
    }
    applyRows(next);
}

void DesktopChannelPanelModel::refreshRows(const QString &channelId)
{
    if (!m_session || channelId.isEmpty())
        return;
    const ChannelMap &channels = m_session->derived()->channels();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        DesktopChannelRow &row = m_rows[i];
        if (row.header || row.channelId != channelId)
            continue;
        const StoatChannel *channel = channels.find(channelId);
        if (!channel)
            continue;
        DesktopChannelRow next = channelRow(row.groupKey, *channel);
        if (next == row)
            continue;
        row = std::move(next);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

void DesktopChannelPanelModel::refreshAllRows()
{
    if (!m_session)
        return;
    const ChannelMap &channels = m_session->derived()->channels();
    QList<DesktopChannelRow> next = m_rows;
    for (DesktopChannelRow &row : next) {
        if (row.header)
            continue;
        if (const StoatChannel *channel = channels.find(row.channelId))
            row = channelRow(row.groupKey, *channel);
    }
    applyRows(next);
}

void DesktopChannelPanelModel::refreshHeader()
{
    QString name;
    int online = 0;
    int members = 0;
    bool owner = false;
    if (m_session && !m_serverId.isEmpty()) {
        DerivedState *derived = m_session->derived();
        if (const StoatServer *space = derived->servers().find(m_serverId)) {
            name = space->name();
            owner = derived->selfId() && *derived->selfId() == space->ownerId();
        }
        const QStringList ids = derived->serverMemberIds(m_serverId);
        members = int(ids.size());
        for (const QString &id : ids) {
            const StoatUser *user = derived->allUsers().find(id);
            if (user && user->online())
                ++online;
        }
    }
    if (name == m_spaceName && online == m_onlineCount && members == m_memberCount
        && owner == m_isOwner)
        return;
    m_spaceName = name;
    m_onlineCount = online;
    m_memberCount = members;
    m_isOwner = owner;
    emit headerChanged();
}

DesktopChannelRow DesktopChannelPanelModel::channelRow(const QString &groupKey,
                                                       const StoatChannel &channel) const
{
    DesktopChannelRow row;
    row.groupKey = groupKey;
    row.channelId = channel.id();
    row.name = channel.name();
    row.isVoice = channel.isVoice();
    row.description = channel.description().value_or(QString()).trimmed();
    row.unread = m_session->unread()->count(channel.id());
    row.muted = m_session->notificationSettings()->mutedChannels().contains(channel.id());
    row.selected = m_session->derived()->selectedChannelId() == channel.id();
    if (channel.isVoice()) {
        const VoiceChannelHeads heads = voiceChannelHeads(*m_session, channel.id());
        row.voiceCount = heads.count;
        row.inVoice = heads.inCall;
        row.preview = heads.count > 0 ? QString::number(heads.count) + QStringLiteral(" 人在语音")
                                      : QStringLiteral("语音频道");
    } else {
        const std::optional<LastMessage> last = m_session->lastMessage()->lastMessage(channel.id());
        row.preview = previewText(last);
        if (last)
            row.time = formatListTime(last->sentAt());
    }
    return row;
}

QString DesktopChannelPanelModel::previewText(const std::optional<LastMessage> &last) const
{
    if (!last)
        return QStringLiteral("暂无消息");
    DerivedState *derived = m_session->derived();
    const QString author = derived->displayName(m_serverId, last->authorId());
    const QString body = last->content().isEmpty()
        ? QStringLiteral("[附件]")
        : decodeMentions(last->content(), [derived](const QString &id) -> std::optional<QString> {
              if (const StoatUser *user = derived->allUsers().find(id))
                  return user->username();
              return std::nullopt;
          });
    return author + QStringLiteral(": ") + body;
}

QVariant DesktopChannelPanelModel::rowData(const DesktopChannelRow &row, int role) const
{
    switch (Role(role)) {
    case HeaderRole:
        return row.header;
    case GroupKeyRole:
        return row.groupKey;
    case TitleRole:
        return row.title;
    case OpenRole:
        return row.open;
    case ChannelIdRole:
        return row.channelId;
    case NameRole:
        return row.name;
    case IsVoiceRole:
        return row.isVoice;
    case DescriptionRole:
        return row.description;
    case UnreadRole:
        return row.unread;
    case PreviewRole:
        return row.preview;
    case TimeRole:
        return row.time;
    case MutedRole:
        return row.muted;
    case SelectedRole:
        return row.selected;
    case VoiceCountRole:
        return row.voiceCount;
    case InVoiceRole:
        return row.inVoice;
    }
    return {};
}

QHash<int, QByteArray> DesktopChannelPanelModel::roleNames() const
{
    return {
        { HeaderRole, "header" },       { GroupKeyRole, "groupKey" },
        { TitleRole, "title" },         { OpenRole, "open" },
        { ChannelIdRole, "channelId" }, { NameRole, "name" },
        { IsVoiceRole, "isVoice" },     { DescriptionRole, "description" },
        { UnreadRole, "unread" },       { PreviewRole, "preview" },
        { TimeRole, "time" },           { MutedRole, "muted" },
        { SelectedRole, "selected" },   { VoiceCountRole, "voiceCount" },
        { InVoiceRole, "inVoice" },
    };
}

} // namespace zuvo
