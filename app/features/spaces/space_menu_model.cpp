/*
 * Builds the rows of one space's menu from the session's derived state and serves them to QML
 * under role names. Setting a session or another space id leads to rebuild, as do changes to the
 * server list and to the rights held in that space. rebuild works out the whole list afresh,
 * together with the space copy and the owner flag behind the properties, and then announces the
 * result. Icons are not stored in the rows; data looks them up from the row's key.
 */
#include "features/spaces/space_menu_model.h"

#include "state/app_state.h"

namespace zuvo {

SpaceMenuModel::SpaceMenuModel(QObject *parent) : RowListModel(parent) { }

void SpaceMenuModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // Stops the old session's server list from triggering rebuilds here. The rights connection has
    // a different sender, so it is dropped in setServerId instead.
    if (m_session)
        m_session->derived()->disconnect(this);
    m_session = session;
    if (session) {
        connect(session->derived(), &DerivedState::serversChanged, this, &SpaceMenuModel::rebuild);
    }
    emit sessionChanged();
    // Passing the current id again moves the rights connection to the new session's permissions
    // entry. The id counts as unchanged, so that call returns early and rebuild has to be called
    // here.
    setServerId(m_serverId);
    rebuild();
}

void SpaceMenuModel::setServerId(const QString &serverId)
{
    const bool same = serverId == m_serverId;
    m_serverId = serverId;
    // Reconnecting happens even for an unchanged id, because the session may have been replaced.
    // Without the disconnect, rights changes in a space shown earlier would still cause rebuilds.
    disconnect(m_rightsConnection);
    if (m_session && !serverId.isEmpty())
        m_rightsConnection = connect(m_session->derived()->serverPermissionsEntry(serverId),
                                     &PermissionsEntry::changed, this, &SpaceMenuModel::rebuild);
    if (same)
        return;
    emit serverIdChanged();
    rebuild();
}

QStringList SpaceMenuModel::actions() const
{
    QStringList keys;
    for (const SpaceMenuRow &row : m_rows)
        keys.append(row.key);
    return keys;
}

QString SpaceMenuModel::iconOf(const QString &actionKey)
{
    static const QHash<QString, QString> icons {
        { QStringLiteral("invite"), QStringLiteral("person_add") },
        { QStringLiteral("publicId"), QStringLiteral("tag") },
        { QStringLiteral("notify"), QStringLiteral("notifications") },
        { QStringLiteral("createChannel"), QStringLiteral("add_box") },
        { QStringLiteral("createCategory"), QStringLiteral("create_new_folder") },
        { QStringLiteral("rename"), QStringLiteral("edit") },
        { QStringLiteral("icon"), QStringLiteral("image") },
        { QStringLiteral("banner"), QStringLiteral("palette") },
        { QStringLiteral("invites"), QStringLiteral("link") },
        { QStringLiteral("delete"), QStringLiteral("delete_outline") },
        { QStringLiteral("leave"), QStringLiteral("logout") },
        { QStringLiteral("roles"), QStringLiteral("shield") },
        { QStringLiteral("bans"), QStringLiteral("block") },
        { QStringLiteral("auditLog"), QStringLiteral("history") },
    };
    // A key without an entry yields an empty icon name, so a new action in rebuild needs a line in
    // this table too.
    return icons.value(actionKey);
}

void SpaceMenuModel::rebuild()
{
    QList<SpaceMenuRow> rows;
    const StoatServer *space = m_session && !m_serverId.isEmpty()
        ? m_session->derived()->servers().find(m_serverId)
        : nullptr;
    // With no session, no id or an unknown space, the copy is blank and the row list stays empty.
    m_space = space ? *space : StoatServer();
    m_owner = false;
    if (space) {
        const auto &user = m_session->auth()->state().user();
        m_owner = user && user->id() == space->ownerId();
        const ChannelPermissionSet rights = m_session->derived()->serverPermissions(m_serverId);
        const auto add = [&rows](const char *key, QString title, QString subtitle = {},
                                 bool destructive = false) {
            rows.append(
                { QString::fromLatin1(key), std::move(title), std::move(subtitle), destructive });
        };
        add("invite", QStringLiteral("邀请成员"));
        add("publicId", QStringLiteral("空间公开ID"),
            space->discoverable() ? QStringLiteral("已开启，输入 ID 即可加入")
                                  : QStringLiteral("未开启公开加入"));
        add("notify", QStringLiteral("通知设置"));
        // An owner gets 3 + 7 + 3 = 13 rows. Someone whose only extra right is banning gets
        // invite, publicId, notify, leave and bans, so the destructive row is not necessarily the
        // last.
        if (m_owner) {
            add("createChannel", QStringLiteral("创建频道"));
            add("createCategory", QStringLiteral("创建分组"));
            add("rename", QStringLiteral("空间设置"));
            add("icon", QStringLiteral("修改空间图标"));
            add("banner", QStringLiteral("修改空间横幅"));
            add("invites", QStringLiteral("邀请管理"));
            add("delete", QStringLiteral("删除空间"), {}, true);
        } else {
            add("leave", QStringLiteral("离开空间"), {}, true);
        }
        if (m_owner || rights.canManageRoles())
            add("roles", QStringLiteral("角色管理"));
        if (m_owner || rights.canBanMembers())
            add("bans", QStringLiteral("封禁管理"));
        if (m_owner || rights.canViewAuditLogs())
            add("auditLog", QStringLiteral("审计日志"));
    }
    // The rows go in before itemsChanged, so a handler that reads actions, spaceName or owner sees
    // one consistent set.
    applyRows(rows);
    emit itemsChanged();
}

QVariant SpaceMenuModel::data(const QModelIndex &index, int role) const
{
    const SpaceMenuRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case ActionRole:
        return row->key;
    case TitleRole:
        return row->title;
    case SubtitleRole:
        return row->subtitle;
    case DestructiveRole:
        return row->destructive;
    case IconRole:
        return iconOf(row->key);
    default:
        return {};
    }
}

QHash<int, QByteArray> SpaceMenuModel::roleNames() const
{
    return { { ActionRole, "actionKey" },
             { TitleRole, "title" },
             { SubtitleRole, "subtitle" },
             { DestructiveRole, "destructive" },
             { IconRole, "iconName" } };
}

} // namespace zuvo
