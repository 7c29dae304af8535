/*
 * Turns the session's joined spaces into rail rows and tracks which of them is shown as selected.
 * Changes to spaces, unread counts or the instance configuration rebuild the rows; a change of
 * selection only runs updateShown. The selection itself lives in the session's derived state:
 * select and clearSelection write it there, and it comes back through the change signal.
 */
#include "features/home/server_rail_model.h"

#include "core/widgets/avatar_look.h"
#include "features/spaces/unread_pill.h"
#include "state/app_state.h"

namespace zuvo {

ServerRailModel::ServerRailModel(QObject *parent) : RowListModel(parent) { }

void ServerRailModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session) {
        m_session->derived()->disconnect(this);
        m_session->unread()->disconnect(this);
    }
    m_session = session;
    if (session) {
        connect(session->derived(), &DerivedState::serversChanged, this, &ServerRailModel::rebuild);
        connect(session->unread(), &UnreadController::stateChanged, this,
                &ServerRailModel::rebuild);
        // Icon addresses are made from the instance configuration, so a new one makes the stored
        // addresses stale.
        connect(session, &AppState::instanceConfigChanged, this, &ServerRailModel::rebuild);
        connect(session->derived(), &DerivedState::selectedServerIdChanged, this,
                &ServerRailModel::updateShown);
    }
    emit sessionChanged();
    rebuild();
}

void ServerRailModel::select(const QString &serverId)
{
    if (!m_session)
        return;
    m_session->derived()->setSelectedServerId(serverId);
    // The old channel may belong to another space, so it must not stay selected beside the new
    // one.
    m_session->derived()->setSelectedChannelId(std::nullopt);
}

void ServerRailModel::clearSelection()
{
    if (!m_session)
        return;
    m_session->derived()->setSelectedServerId(std::nullopt);
    m_session->derived()->setSelectedChannelId(std::nullopt);
}

void ServerRailModel::updateShown()
{
    const std::optional<QString> selected
        = m_session ? m_session->derived()->selectedServerId() : std::nullopt;
    QString shown;
    // The selection can name a space that isn't in the rows, such as one just left; the shown id
    // is then empty although the selection remains.
    if (selected && std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const ServerRailRow &row) {
            return row.key == *selected;
        }))
        shown = *selected;
    if (shown == m_shownSpaceId)
        return;
    m_shownSpaceId = shown;
    emit shownSpaceIdChanged();
}

void ServerRailModel::rebuild()
{
    QList<ServerRailRow> rows;
    if (m_session) {
        const QMap<QString, int> &counts = m_session->unread()->counts();
        for (const StoatServer &space : m_session->derived()->servers().values()) {
            int unread = 0;
            // A channel without an entry adds 0: with counts a=3 and b=4, a space holding a, b and
            // c shows 7.
            for (const QString &id : space.channelIds())
                unread += counts.value(id);
            rows.append({ space.id(), space.name(),
                          space.iconId() ? m_session->instanceConfig().fileUrl(
                              QStringLiteral("icons"), *space.iconId())
                                         : QString(),
                          unread });
        }
    }
    applyRows(rows);
    // Must follow applyRows, because it looks for the selected id in the current rows. A selected
    // space that has just joined or left thus updates the shown id too.
    updateShown();
}

QVariant ServerRailModel::data(const QModelIndex &index, int role) const
{
    // An index without a row gives null, and the view gets an invalid value.
    const ServerRailRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case ServerIdRole:
        return row->key;
    case NameRole:
        return row->name;
    case InitialRole:
        // Initial and badge text are derived on reading, so they can't drift from the stored name
        // and count.
        return AvatarLook::fallbackLetter(row->name);
    case IconUrlRole:
        return row->iconUrl;
    case UnreadRole:
        return row->unread;
    case UnreadTextRole:
        return unreadPillText(row->unread);
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerRailModel::roleNames() const
{
    return { { ServerIdRole, "serverId" }, { NameRole, "name" },
             { InitialRole, "initial" },   { IconUrlRole, "iconUrl" },
             { UnreadRole, "unread" },     { UnreadTextRole, "unreadText" } };
}

} // namespace zuvo
