#pragma once

#include "core/widgets/row_list_model.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One recipient chip of the tip sheet.
struct VoiceTipRecipientRow
{
    QString identity;
    QString label;
    bool selected = false;
    const QString &key() const { return identity; }
    friend bool operator==(const VoiceTipRecipientRow &, const VoiceTipRecipientRow &) = default;
};

// The tip sheet's recipient chips: the call's other participants in
// participant order.
class VoiceTipRecipientsModel : public RowListModel<VoiceTipRecipientRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through VoiceTipSheetState.recipients")

public:
    enum Role {
        IdentityRole = Qt::DisplayRole, // the participant's user id
        LabelRole = Qt::UserRole, // known username, else reported name, else "房间成员"
        SelectedRole, // the chosen recipient
    };
    Q_ENUM(Role)

    using Row = VoiceTipRecipientRow;

    explicit VoiceTipRecipientsModel(QObject *parent = nullptr);

    // Rows of the same participants change in place; those who left or
    // came are removed or inserted.
    void setRows(const QList<Row> &rows) { applyRows(rows); }

    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant rowData(const Row &row, int role) const override;
};

} // namespace zuvo
