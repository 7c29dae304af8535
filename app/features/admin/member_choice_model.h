#pragma once

#include "state/derived/derived_state.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The members of one space as a picker lists them: labelled by nickname,
// else username, else user id, sorted by label in code-unit order; the row
// of the chosen user carries a check mark. With `leadingAll` an empty first
// row stands for no one ("全部操作者").
class MemberChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page state")

public:
    enum Role {
        LabelRole = Qt::DisplayRole,
        UserIdRole = Qt::UserRole, // empty for the leading row
        CheckedRole, // the chosen one
    };
    Q_ENUM(Role)

    explicit MemberChoiceModel(QObject *parent = nullptr);

    // Reads the space's members from the state; a missing space lists none.
    void load(const DerivedState &state, const QString &serverId, const QString &leadingAll = {});
    void setChosen(const QString &userId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The label of one member of the space.
    static QString labelOf(const DerivedState &state, const QString &serverId,
                           const QString &userId);

private:
    struct Row
    {
        QString label;
        QString userId;
    };
    QList<Row> m_rows;
    QString m_chosen;
};

} // namespace zuvo
