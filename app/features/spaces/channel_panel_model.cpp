#include "features/spaces/channel_panel_model.h"

#include "features/chat/mention_codec.h"
#include "features/spaces/unread_pill.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"
#include "state/voice/voice_channel_heads.h"

#include <QDesktopServices>
#include <QSet>
#include <QUrl>

namespace zuvo {

ChannelPanelModel::ChannelPanelModel(QObject *parent) : RowListModel(parent) { }

ChannelPanelModel::~ChannelPanelModel() = default;

void ChannelPanelModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    for (const auto &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    m_session = session;
    if (session) {
        const auto rebuildNow = [this] {
            rebuild();
        };
        DerivedState *derived = session->derived();
        m_sessionConnections = {
            connect(derived, &DerivedState::readyChanged, this,
                    [this](const ReadyChange &change) {
                        if (change.whole || change.servers.contains(m_serverId))
                            rebuild();
                    }),
            connect(derived, &DerivedState::allUsersChanged, this, rebuildNow),
            connect(derived, &DerivedState::membersChanged, this, rebuildNow),
            connect(session->auth(), &AuthController::stateChanged, this, rebuildNow),
            connect(session->favorites(), &FavoriteChannelsController::stateChanged, this,
                    rebuildNow),
            connect(session->notificationSettings(),
                    &NotificationSettingsController::mutedChannelsChanged, this, rebuildNow),
            // Who is in the voice rooms, and where the own call is.
            connect(session->voice(), &VoiceController::stateChanged, this, rebuildNow),
            connect(session->voice(), &VoiceController::channelUsersChanged, this, rebuildNow),
            connect(session->voiceCounts(), &VoiceChannelCounts::countsChanged, this, rebuildNow),
        };
    }
    emit sessionChanged();
    connectSpace();
    rebuild();
}

void ChannelPanelModel::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    connectSpace();
    emit serverIdChanged();
    rebuild();
}

void ChannelPanelModel::connectSpace()
{
    for (const auto &connection : std::as_const(m_spaceConnections))
        disconnect(connection);
    m_spaceConnections.clear();
    if (!m_session || m_serverId.isEmpty())
        return;
    DerivedState *derived = m_session->derived();
    const auto rebuildNow = [this] {
        rebuild();
    };
    m_spaceConnections = {
        connect(derived->serverChannelsEntry(m_serverId), &ServerChannelsEntry::changed, this,
                rebuildNow),
        connect(derived->serverPermissionsEntry(m_serverId), &PermissionsEntry::changed, this,
                rebuildNow),
        connect(derived->serverMemberIdsEntry(m_serverId), &MemberIdsEntry::changed, this,
                rebuildNow),
    };
}

QString ChannelPanelModel::bannerUrl() const
{
    if (!m_session || !m_space.bannerId())
        return {};
    return m_session->instanceConfig().fileUrl(QStringLiteral("banners"), *m_space.bannerId());
}

bool ChannelPanelModel::isSelfOwner() const
{
    const auto &user = m_session->auth()->state().user();
    return user && user->id() == m_space.ownerId();
}

void ChannelPanelModel::follow(const QStringList &channelIds)
{
    const QSet<QString> wanted(channelIds.cbegin(), channelIds.cend());
    for (auto it = m_channelConnections.begin(); it != m_channelConnections.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        for (const auto &connection : std::as_const(it.value()))
            disconnect(connection);
        it = m_channelConnections.erase(it);
    }
    const auto rebuildNow = [this] {
        rebuild();
    };
    for (const QString &id : channelIds) {
        if (m_channelConnections.contains(id))
            continue;
        m_channelConnections.insert(id,
                                    { connect(m_session->unread()->forChannel(id),
                                              &ChannelUnread::changed, this, rebuildNow),
                                      connect(m_session->lastMessage()->forChannel(id),
                                              &ChannelLastMessage::changed, this, rebuildNow),
                                      connect(m_session->derived()->channelPermissionsEntry(id),
                                              &PermissionsEntry::changed, this, rebuildNow) });
    }
}

void ChannelPanelModel::clearFollowed()
{
    for (const auto &connections : std::as_const(m_channelConnections)) {
        for (const auto &connection : connections)
            disconnect(connection);
    }
    m_channelConnections.clear();
}

QString ChannelPanelModel::previewText(const LastMessage &message, const QString &spaceId,
                                       const AppState &session)
{
    const UserMap &users = session.derived()->allUsers();
    const QString trimmed = message.content().trimmed();
    const QString body = trimmed.isEmpty()
        ? QStringLiteral("[附件消息]")
        : decodeMentions(trimmed, [&users](const QString &id) -> std::optional<QString> {
              if (const StoatUser *user = users.find(id))
                  return user->username();
              return std::nullopt;
          });
    const QString label = users.contains(message.authorId())
        ? session.derived()->displayName(spaceId, message.authorId())
        : QString();
    return label.isEmpty() ? body : label + QStringLiteral(": ") + body;
}

void ChannelPanelModel::rebuild()
{
    const auto summary = std::make_tuple(m_space.fields().discoverable, m_space.name(), bannerUrl(),
                                         channelCount(), m_onlineCount, m_memberCount, m_canManage,
                                         showCreateCategory(), m_noChannels);
    QList<ChannelPanelRow> rows;
    const StoatServer *space = m_session && !m_serverId.isEmpty()
        ? m_session->derived()->servers().find(m_serverId)
        : nullptr;
    if (!space) {
        m_space = StoatServer();
        m_onlineCount = m_memberCount = 0;
        m_canManage = false;
        m_noChannels = false;
        clearFollowed();
    } else {
        m_space = *space;
        DerivedState *derived = m_session->derived();
        const QList<StoatChannel> channels = derived->serverChannels(m_serverId);
        QHash<QString, StoatChannel> byId;
        QStringList ids;
        for (const StoatChannel &channel : channels) {
            byId.insert(channel.id(), channel);
            ids.append(channel.id());
        }
        follow(ids);

        const QStringList members = derived->serverMemberIds(m_serverId);
        const UserMap &users = derived->allUsers();
        m_memberCount = int(members.size());
        m_onlineCount = 0;
        for (const QString &id : members) {
            if (const StoatUser *user = users.find(id); user && user->online())
                ++m_onlineCount;
        }
        const ChannelPermissionSet spaceRights = derived->serverPermissions(m_serverId);
        m_canManage = isSelfOwner()
            || (spaceRights.known()
                && (spaceRights.canManageServer() || spaceRights.canManageChannel()));
        m_noChannels = channels.isEmpty();

        const QStringList &favourites = m_session->favorites()->state();
        const QStringList &muted = m_session->notificationSettings()->mutedChannels();
        const auto block = [&](const QString &categoryId, const QString &title,
                               const QStringList &channelIds) {
            QList<StoatChannel> listed;
            for (const QString &id : channelIds) {
                if (const auto found = byId.constFind(id); found != byId.cend())
                    listed.append(*found);
            }
            ChannelPanelRow header;
            header.key = QStringLiteral("c:") + categoryId;
            header.categoryId = categoryId;
            header.title = title;
            header.open = !m_closed.contains(categoryId);
            header.manageable = m_canManage && categoryId != uncategorizedId;
            header.addsVoice = std::any_of(listed.cbegin(), listed.cend(),
                                           [](const StoatChannel &c) { return c.isVoice(); });
            rows.append(header);
            if (!header.open)
                return;
            QList<StoatChannel> visible;
            for (const StoatChannel &channel : std::as_const(listed)) {
                const ChannelPermissionSet rights = derived->channelPermissions(channel.id());
                if (!rights.known() || rights.canViewChannel())
                    visible.append(channel);
            }
            std::stable_partition(visible.begin(), visible.end(), [&](const StoatChannel &c) {
                return favourites.contains(c.id());
            });
            for (const StoatChannel &channel : std::as_const(visible)) {
                ChannelPanelRow row;
                row.key = QStringLiteral("t:") + categoryId + QLatin1Char('/') + channel.id();
                row.category = false;
                row.categoryId = categoryId;
                row.title = channel.name();
                row.channelId = channel.id();
                row.isVoice = channel.isVoice();
                row.unread = m_session->unread()->count(channel.id());
                if (channel.isVoice()) {
                    const VoiceChannelHeads heads = voiceChannelHeads(*m_session, channel.id());
                    row.voiceCount = heads.count;
                    row.inVoice = heads.inCall;
                    if (!heads.names.isEmpty())
                        row.voiceLine = heads.names.join(QStringLiteral("、"));
                    else if (heads.count > 0)
                        row.voiceLine = QString::number(heads.count) + QStringLiteral(" 人在语音");
                } else if (const auto last = m_session->lastMessage()->lastMessage(channel.id())) {
                    row.preview = previewText(*last, m_serverId, *m_session);
                }
                row.muted = muted.contains(channel.id());
                rows.append(row);
            }
        };

        QSet<QString> categorized;
        for (const StoatCategory &category : m_space.categories()) {
            for (const QString &id : category.channelIds())
                categorized.insert(id);
            block(category.id(), category.title(), category.channelIds());
        }
        QStringList rest;
        for (const StoatChannel &channel : channels) {
            if (!categorized.contains(channel.id()))
                rest.append(channel.id());
        }
        if (!rest.isEmpty())
            block(uncategorizedId, QStringLiteral("其他"), rest);

        // Previews of every text channel; the controller asks only when it may.
        for (const StoatChannel &channel : channels) {
            if (!channel.isVoice())
                m_session->lastMessage()->ensureLastMessage(channel.id());
        }
    }
    applyRows(rows);
    if (summary
        != std::make_tuple(m_space.fields().discoverable, m_space.name(), bannerUrl(),
                           channelCount(), m_onlineCount, m_memberCount, m_canManage,
                           showCreateCategory(), m_noChannels))
        emit summaryChanged();
}

QVariant ChannelPanelModel::data(const QModelIndex &index, int role) const
{
    QModelRoleData roleData(role);
    multiData(index, roleData);
    return roleData.data();
}

void ChannelPanelModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    const ChannelPanelRow *row = rowAt(index);
    if (!row)
        return;
    for (QModelRoleData &roleData : roleDataSpan) {
        switch (roleData.role()) {
        case KindRole:
            roleData.setData(row->category ? CategoryRow : ChannelRow);
            break;
        case KeyRole:
            roleData.setData(row->key);
            break;
        case CategoryIdRole:
            roleData.setData(row->categoryId);
            break;
        case TitleRole:
            roleData.setData(row->title);
            break;
        case OpenRole:
            roleData.setData(row->open);
            break;
        case ManageableRole:
            roleData.setData(row->manageable);
            break;
        case AddsVoiceRole:
            roleData.setData(row->addsVoice);
            break;
        case ChannelIdRole:
            roleData.setData(row->channelId);
            break;
        case IsVoiceRole:
            roleData.setData(row->isVoice);
            break;
        case UnreadRole:
            roleData.setData(row->unread);
            break;
        case UnreadTextRole:
            roleData.setData(unreadPillText(row->unread));
            break;
        case PreviewRole:
            roleData.setData(row->preview);
            break;
        case MutedRole:
            roleData.setData(row->muted);
            break;
        case VoiceCountRole:
            roleData.setData(row->voiceCount);
            break;
        case VoiceLineRole:
            roleData.setData(row->voiceLine);
            break;
        case InVoiceRole:
            roleData.setData(row->inVoice);
            break;
        default:
            roleData.clearData();
        }
    }
}

QHash<int, QByteArray> ChannelPanelModel::roleNames() const
{
    return { { KindRole, "kind" },
             { KeyRole, "key" },
             { CategoryIdRole, "categoryId" },
             { TitleRole, "title" },
             { OpenRole, "open" },
             { ManageableRole, "manageable" },
             { AddsVoiceRole, "addsVoice" },
             { ChannelIdRole, "channelId" },
             { IsVoiceRole, "isVoice" },
             { UnreadRole, "unread" },
             { UnreadTextRole, "unreadText" },
             { PreviewRole, "preview" },
             { MutedRole, "muted" },
             { VoiceCountRole, "voiceCount" },
             { VoiceLineRole, "voiceLine" },
             { InVoiceRole, "inVoice" } };
}

void ChannelPanelModel::openHeaderLink()
{
    if (m_session && !m_serverId.isEmpty())
        fireAndForget(openHeaderLinkTask(m_serverId));
}

QCoro::Task<void> ChannelPanelModel::openHeaderLinkTask(QString spaceId)
{
    QPointer<ChannelPanelModel> self(this);
    const std::optional<QString> link
        = co_await m_session->stoatClient()->fetchHeaderLink(std::move(spaceId));
    if (!self || !link)
        co_return;
    const QUrl url(*link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        emit notice(QStringLiteral("管理员配置的链接格式不正确"));
        co_return;
    }
    if (!QDesktopServices::openUrl(url))
        emit notice(QStringLiteral("无法打开链接，请稍后重试"));
}

void ChannelPanelModel::toggleCategory(const QString &categoryId)
{
    if (!m_closed.remove(categoryId))
        m_closed.insert(categoryId);
    rebuild();
}

ChannelPanelModel::Opening ChannelPanelModel::openChannel(const QString &channelId)
{
    if (!m_session)
        return JoinVoice;
    DerivedState *derived = m_session->derived();
    const StoatChannel *channel = derived->channels().find(channelId);
    if (channel && channel->isVoice()) {
        const ChannelPermissionSet rights = derived->channelPermissions(channelId);
        return rights.known() && !rights.canConnectVoice() ? NoVoicePermission : JoinVoice;
    }
    derived->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
    return OpenChat;
}

ChannelMenu ChannelPanelModel::menuFor(const QString &channelId) const
{
    ChannelMenu menu;
    if (!m_session)
        return menu;
    DerivedState *derived = m_session->derived();
    const StoatChannel *channel = derived->channels().find(channelId);
    if (!channel)
        return menu;
    menu.channelId = channelId;
    menu.name = channel->name();
    menu.description = channel->description().value_or(QString());
    menu.header = (channel->isVoice() ? QStringLiteral("🔊") : QStringLiteral("#"))
        + QLatin1Char(' ') + menu.name;
    if (!menu.description.isEmpty())
        menu.header += QLatin1Char('\n') + menu.description;
    const QString level = m_session->notificationSettings()->effectiveLevel(
        channelId, channel->serverId().value_or(QString()));
    menu.levelTitle = QStringLiteral("通知：") + ChannelMenu::levelLabel(level);
    menu.silenced = level == QLatin1String("none");
    menu.favourite = m_session->favorites()->contains(channelId);
    const ChannelPermissionSet rights = derived->channelPermissions(channelId);
    menu.canManage = isSelfOwner() || (rights.known() && rights.canManageChannel());
    return menu;
}

} // namespace zuvo
