/*
 * Builds picker rows from the state's members and marks one chosen user. load() copies labels and
 * ids into its own rows, so later changes in the state show only after another load(). setChosen()
 * may come before or after load(), because data() compares the ids on each read.
 */
#include "features/admin/member_choice_model.h"

#include "state/derived/member_display.h"

#include <algorithm>

namespace zuvo {

MemberChoiceModel::MemberChoiceModel(QObject *parent) : QAbstractListModel(parent) { }

QString MemberChoiceModel::labelOf(const DerivedState &state, const QString &serverId,
                                   const QString &userId)
{
    return memberDisplayName(state.members(), state.allUsers(), serverId, userId);
}

void MemberChoiceModel::load(const DerivedState &state, const QString &serverId,
                             const QString &leadingAll)
{
    QList<Row> rows;
    if (state.servers().find(serverId)) {
        for (const MemberKey &key : state.members().keys()) {
            // Keys pair a server with a user, so those of other servers are passed over.
            if (key.serverId == serverId && state.members().find(key))
                rows.append({ labelOf(state, serverId, key.userId), key.userId });
        }
    }
    // Stable, so members with equal labels keep the order in which the state gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.label < b.label; });
    // Added after sorting so that it stays on top. Its empty id equals the initial m_chosen, so it
    // is checked until a user is chosen.
    if (!leadingAll.isEmpty())
        rows.prepend({ leadingAll, QString() });
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MemberChoiceModel::setChosen(const QString &userId)
{
    if (userId == m_chosen)
        return;
    m_chosen = userId;
    // Both the old and the new row change, so the whole range is announced; without rows there is
    // no valid range.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), { CheckedRole });
}

int MemberChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MemberChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case LabelRole:
        return row.label;
    case UserIdRole:
        return row.userId;
    case CheckedRole:
        return row.userId == m_chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberChoiceModel::roleNames() const
{
    return { { LabelRole, "label" }, { UserIdRole, "userId" }, { CheckedRole, "chosen" } };
}

} // namespace zuvo
