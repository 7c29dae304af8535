/*
 * Lists withdrawal orders with a formatted amount and a status label. WithdrawalPageState filters
 * the orders and hands them over through setOrders, which swaps the whole list inside one model
 * reset.
 */
#include "features/wallet/withdrawal_recent_model.h"

#include "core/wallet/wallet_format.h"

namespace zuvo {

WithdrawalRecentModel::WithdrawalRecentModel(QObject *parent) : QAbstractListModel(parent) { }

void WithdrawalRecentModel::setOrders(QList<WithdrawalOrder> orders)
{
    beginResetModel();
    m_orders = std::move(orders);
    endResetModel();
}

int WithdrawalRecentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_orders.size());
}

QVariant WithdrawalRecentModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid or out-of-range index before m_orders.at, which requires a row within the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WithdrawalOrder &order = m_orders.at(index.row());
    switch (Role(role)) {
    case AmountRole:
        return formatYuan(order.amountCents);
    case StatusRole:
        return order.statusLabel();
    }
    return {};
}

QHash<int, QByteArray> WithdrawalRecentModel::roleNames() const
{
    return { { AmountRole, "amount" }, { StatusRole, "statusLabel" } };
}

} // namespace zuvo
