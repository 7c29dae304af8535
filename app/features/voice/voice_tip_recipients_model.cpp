#include "features/voice/voice_tip_recipients_model.h"

#include "features/desktop/replace_rows.h"

namespace zuvo {

VoiceTipRecipientsModel::VoiceTipRecipientsModel(QObject *parent) : QAbstractListModel(parent) { }

void VoiceTipRecipientsModel::setRows(QList<Row> rows)
{
    replaceRows(*this, m_rows, std::move(rows));
}

int VoiceTipRecipientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VoiceTipRecipientsModel::value(const Row &row, int role)
{
    switch (role) {
    case IdentityRole:
        return row.identity;
    case LabelRole:
        return row.label;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QVariant VoiceTipRecipientsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return value(m_rows.at(index.row()), role);
}

void VoiceTipRecipientsModel::multiData(const QModelIndex &index,
                                        QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return;
    const Row &row = m_rows.at(index.row());
    for (QModelRoleData &data : roleDataSpan)
        data.setData(value(row, data.role()));
}

QHash<int, QByteArray> VoiceTipRecipientsModel::roleNames() const
{
    return { { IdentityRole, "identity" }, { LabelRole, "label" }, { SelectedRole, "selected" } };
}

} // namespace zuvo
