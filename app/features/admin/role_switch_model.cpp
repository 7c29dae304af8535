/*
 * Shows one permission value as a list of switches. The rows come from the fixed table of
 * rolePermissionRows() and their on state from m_value, so setValue() can announce single rows and
 * needs no model reset.
 */
#include "features/admin/role_switch_model.h"

#include "features/admin/permission_rows.h"

namespace zuvo {

RoleSwitchModel::RoleSwitchModel(QObject *parent) : QAbstractListModel(parent) { }

void RoleSwitchModel::setValue(const PermissionBits &value)
{
    // The new value is stored before any signal, so a view that reads back during dataChanged
    // already sees it. Going from bits 20 and 22 to 20 and 23 announces rows 2 and 13 only; a
    // changed bit without a row is stored without a signal.
    const PermissionBits old = std::exchange(m_value, value);
    const QList<PermissionRow> &rows = rolePermissionRows();
    for (int row = 0; row < rows.size(); ++row) {
        if (old.testBit(rows[row].bit) != value.testBit(rows[row].bit))
            emit dataChanged(index(row), index(row), { OnRole });
    }
}

int RoleSwitchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rolePermissionRows().size());
}

QVariant RoleSwitchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PermissionRow &row = rolePermissionRows()[index.row()];
    switch (role) {
    case LabelRole:
        return row.label;
    case BitRole:
        return row.bit;
    case GroupRole:
        return row.group;
    case DescriptionRole:
        return row.description;
    case OnRole:
        return m_value.testBit(row.bit);
    default:
        return {};
    }
}

QHash<int, QByteArray> RoleSwitchModel::roleNames() const
{
    return { { LabelRole, "label" },
             { BitRole, "bit" },
             { GroupRole, "group" },
             { DescriptionRole, "description" },
             { OnRole, "on" } };
}

} // namespace zuvo
