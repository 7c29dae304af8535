/*
 * Exposes the recipient chips to QML by role name, while RowListModel supplies the row handling; a
 * role outside the enum yields an invalid QVariant.
 */
#include "features/voice/voice_tip_recipients_model.h"

namespace zuvo {

VoiceTipRecipientsModel::VoiceTipRecipientsModel(QObject *parent) : RowListModel(parent) { }

QVariant VoiceTipRecipientsModel::rowData(const Row &row, int role) const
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

QHash<int, QByteArray> VoiceTipRecipientsModel::roleNames() const
{
    return { { IdentityRole, "identity" }, { LabelRole, "label" }, { SelectedRole, "selected" } };
}

} // namespace zuvo
