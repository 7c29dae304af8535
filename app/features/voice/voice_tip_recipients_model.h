#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The tip sheet's recipient chips: the call's other participants in
// participant order.
class VoiceTipRecipientsModel : public QAbstractListModel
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

    struct Row
    {
        QString identity;
        QString label;
        bool selected = false;
        const QString &key() const { return identity; }
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit VoiceTipRecipientsModel(QObject *parent = nullptr);

    // Rows of the same participants change in place; those who left or
    // came are removed or inserted.
    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    template<typename Model, typename R> friend void replaceRows(Model &, QList<R> &, QList<R>);

    static QVariant value(const Row &row, int role);

    QList<Row> m_rows;
};

} // namespace zuvo
