#pragma once

#include "core/wallet/withdrawal_order.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The latest withdrawal requests under "最近提现申请", without the pending
// one (which the page shows above). Replaced whole with each loaded status.
class WithdrawalRecentModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by WithdrawalPageState")

public:
    enum Role {
        AmountRole = Qt::DisplayRole, // "¥50.00"
        StatusRole = Qt::UserRole, // the status as the user reads it
    };
    Q_ENUM(Role)

    explicit WithdrawalRecentModel(QObject *parent = nullptr);

    void setOrders(QList<WithdrawalOrder> orders);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<WithdrawalOrder> m_orders;
};

} // namespace zuvo
