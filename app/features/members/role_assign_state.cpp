/*
 * Lists the roles the acting user may assign to a member and sends the edited set to the server.
 * setTarget() filters and sorts the roles and starts the selection from the member's current ones,
 * toggle() edits it, and save() sends it whole and then reloads. RoleAssignState owns the
 * selection that is sent; the copy in RoleChoiceModel serves only the display, so each edit is
 * passed on to it.
 */
#include "features/members/role_assign_state.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <algorithm>

namespace zuvo {

RoleChoiceModel::RoleChoiceModel(QObject *parent) : QAbstractListModel(parent) { }

void RoleChoiceModel::setRoles(QList<StoatRole> roles, const QStringList &selection)
{
    // Both values change inside one reset, so views never read the new roles with the old
    // selection.
    beginResetModel();
    m_roles = std::move(roles);
    m_selection = selection;
    endResetModel();
}

void RoleChoiceModel::setSelection(const QStringList &selection)
{
    for (int row = 0; row < m_roles.size(); ++row) {
        const QString &id = m_roles[row].id();
        if (m_selection.contains(id) != selection.contains(id)) {
            m_selection = selection;
            emit dataChanged(index(row), index(row), { SelectedRole });
        }
    }
    // Also stores a change that touches no listed role.
    m_selection = selection;
}

// Reads the six digits after "#", so "#FF8000" and "#FF800080" give the same opaque colour.
// Missing, short or unprefixed text gives an invalid colour, and digits that do not parse give
// black.
QColor RoleChoiceModel::dotColor(const std::optional<QString> &colour)
{
    if (!colour || colour->size() < 7 || !colour->startsWith(QLatin1Char('#')))
        return {};
    bool ok = false;
    const uint rgb = colour->mid(1, 6).toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor(Qt::black);
}

int RoleChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_roles.size());
}

QVariant RoleChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoatRole &row = m_roles[index.row()];
    switch (role) {
    case NameRole:
        return row.name();
    case RoleIdRole:
        return row.id();
    case DotColorRole:
        return dotColor(row.colour());
    case SelectedRole:
        return m_selection.contains(row.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> RoleChoiceModel::roleNames() const
{
    return { { NameRole, "name" },
             { RoleIdRole, "roleId" },
             { DotColorRole, "dotColor" },
             { SelectedRole, "selected" } };
}

RoleAssignState::RoleAssignState(QObject *parent)
    : QObject(parent), m_roles(new RoleChoiceModel(this))
{ }

void RoleAssignState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
}

void RoleAssignState::setTarget(const MemberTarget &target)
{
    m_target = target;
    QList<StoatRole> assignable;
    // The owner may assign every role, others only roles with a rank number above their own, and
    // an actor without a rank none. For an actor of rank 2, roles of rank 1, 2, 3 and 5 leave 5
    // and 3, in that order after the sort.
    for (const auto &entry : target.space().roles()) {
        const StoatRole &role = entry.second;
        if (target.actorIsOwner() || (target.actorRank() && role.rank() > *target.actorRank()))
            assignable.append(role);
    }
    std::stable_sort(assignable.begin(), assignable.end(),
                     [](const StoatRole &a, const StoatRole &b) { return a.rank() > b.rank(); });
    // Includes roles that the filter left out of the list, so they stay part of what saveTask()
    // sends.
    m_selection = target.member() ? target.member()->roles() : QStringList();
    m_roles->setRoles(std::move(assignable), m_selection);
    emit targetChanged();
    emit selectionChanged();
}

void RoleAssignState::toggle(const QString &roleId)
{
    if (m_selection.contains(roleId))
        m_selection.removeAll(roleId);
    else
        m_selection.append(roleId);
    m_roles->setSelection(m_selection);
    emit selectionChanged();
}

void RoleAssignState::save()
{
    if (!m_saving)
        fireAndForget(saveTask(), QStringLiteral("[members] "));
}

QCoro::Task<void> RoleAssignState::saveTask()
{
    if (!m_session || m_saving)
        co_return;
    QPointer<RoleAssignState> self(this);
    // A separate pointer, as m_session cannot be read after the co_await if this object is gone by
    // then.
    QPointer<AppState> session = m_session;
    setSaving(true);
    bool done = true;
    try {
        co_await session->stoatClient()->setMemberRoles(m_target.space().id(), m_target.userId(),
                                                        m_selection);
        if (session)
            co_await session->auth()->refreshReady();
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    // m_saving stays true after a success, so further save() calls do nothing; only a failure
    // allows another try.
    if (done) {
        emit saved();
        co_return;
    }
    setSaving(false);
    emit notice(QStringLiteral("保存失败，请重试"));
}

void RoleAssignState::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace zuvo
