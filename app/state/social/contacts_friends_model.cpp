/*
 * Serves the matched users to item views as a flat list. setState() swaps the whole state inside a
 * model reset, and both read paths check the index first, then let value() pick the field for a
 * role.
 */
#include "state/social/contacts_friends_model.h"

namespace zuvo {

ContactsFriendsModel::ContactsFriendsModel(QObject *parent) : QAbstractListModel(parent) { }

void ContactsFriendsModel::setState(const ContactsFriendsState &state)
{
    beginResetModel();
    m_state = state;
    endResetModel();
}

int ContactsFriendsModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: with 3 users the root reports 3 and a row reports 0.
    return parent.isValid() ? 0 : int(m_state.users().size());
}

QVariant ContactsFriendsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(m_state.users().at(index.row()), role);
}

void ContactsFriendsModel::multiData(const QModelIndex &index,
                                     QModelRoleDataSpan roleDataSpan) const
{
    // On a bad index the span stays as the caller passed it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return;
    const StoatUser &user = m_state.users().at(index.row());
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(value(user, roleData.role()));
}

QHash<int, QByteArray> ContactsFriendsModel::roleNames() const
{
    return { { UsernameRole, "username" },
             { UserRole, "user" },
             { UserIdRole, "userId" },
             { PhoneRole, "phone" } };
}

QVariant ContactsFriendsModel::value(const StoatUser &user, int role) const
{
    switch (role) {
    case UsernameRole:
        return user.username();
    case UserRole:
        return QVariant::fromValue(user);
    case UserIdRole:
        return user.id();
    case PhoneRole:
        // Looked up by user id, not by row, since only some users have an entry.
        return m_state.phones().value(user.id());
    default:
        return {};
    }
}

} // namespace zuvo
