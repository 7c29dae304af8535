/*
 * Turns a space's roles into rows sorted by rank and marks those the user may edit. takeRights()
 * works out ownership and the user's top rank, and reload() uses both for each row, so the setters
 * call them in that order. A later reload() reads the roles again but keeps the rights taken
 * before. No signal of the session is connected here, so new roles show up only through such a
 * call.
 */
#include "features/spaces/role_list_model.h"

#include "core/permissions/channel_permissions.h"
#include "core/widgets/avatar_look.h"
#include "state/app_state.h"

#include <algorithm>

namespace zuvo {

RoleListModel::RoleListModel(QObject *parent) : RowListModel(parent) { }

void RoleListModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
    takeRights();
    reload();
}

void RoleListModel::setServerId(const QString &serverId)
{
    if (m_serverId == serverId)
        return;
    m_serverId = serverId;
    // Must come before the signal, because canCreate and suggestedRank are announced by
    // serverIdChanged and read what is taken here.
    takeRights();
    emit serverIdChanged();
    reload();
}

void RoleListModel::takeRights()
{
    // Reset before the early returns, so that a missing session, space or own id leaves no rights
    // over from the previous space.
    m_owner = false;
    m_topRank.reset();
    if (!m_session)
        return;
    const StoatServer *space = m_session->derived()->servers().find(m_serverId);
    const std::optional<QString> &self = m_session->derived()->selfId();
    if (!space || !self)
        return;
    m_owner = space->ownerId() == *self;
    const StoatMember *member
        = m_session->derived()->members().find(ReadySnapshot::memberKey(m_serverId, *self));
    // A user without a member record is passed on as no value, so the helper has to cope with that
    // case.
    m_topRank = topRoleRank(*space, member ? std::optional<StoatMember>(*member) : std::nullopt);
}

void RoleListModel::reload()
{
    QList<RoleRow> rows;
    const StoatServer *space
        = m_session ? m_session->derived()->servers().find(m_serverId) : nullptr;
    if (space) {
        for (const auto &[id, role] : space->roles()) {
            // The comparison is strict, so a role of the user's own top rank is not editable. With
            // top rank 2, a role of rank 3 can be edited, those of rank 2 and 1 cannot; without a
            // top rank only the owner edits.
            rows.append({ id, role.name(), role.colour().value_or(QString()), role.rank(),
                          m_owner || (m_topRank && *m_topRank < role.rank()) });
        }
        // Roles of equal rank keep the order in which the space lists them.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const RoleRow &a, const RoleRow &b) { return a.rank < b.rank; });
    }
    // The old count is taken before the rows change, so countChanged is emitted only when the
    // number differs, not for a rename or a move.
    const int before = count();
    applyRows(rows);
    if (before != count())
        emit countChanged();
}

QColor RoleListModel::colourOf(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')) || text.size() < 2)
        return {};
    bool ok = false;
    // Fails on text that is not hexadecimal or does not fit an unsigned int. "#FF8000" reads as
    // 0xFF8000 and splits into red 255, green 128 and blue 0.
    const uint value = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return {};
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

QVariant RoleListModel::data(const QModelIndex &index, int role) const
{
    const RoleRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case RoleIdRole:
        return row->key;
    case NameRole:
        return row->name;
    case InitialRole:
        return AvatarLook::firstCharacter(row->name);
    case ColourTextRole:
        return row->colourText;
    case ColourRole:
        return colourOf(row->colourText);
    case RankRole:
        return row->rank;
    case EditableRole:
        return row->editable;
    default:
        return {};
    }
}

QHash<int, QByteArray> RoleListModel::roleNames() const
{
    return { { RoleIdRole, "roleId" },         { NameRole, "name" },     { InitialRole, "initial" },
             { ColourTextRole, "colourText" }, { ColourRole, "colour" }, { RankRole, "rank" },
             { EditableRole, "editable" } };
}

} // namespace zuvo
