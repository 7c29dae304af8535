/*
 * Presents the wallet's transactions as list rows whose texts, icons and colours are worked out on
 * each read. Completing the component asks the wallet to load, and its transactionsChanged signal
 * leads to reload, which takes over the new list in one model reset. Single-role and multi-role
 * reads share roleValue, so they give the same answers.
 */
#include "features/wallet/wallet_transactions_model.h"

#include "core/wallet/wallet_format.h"

namespace zuvo {

namespace {

struct TypeLook
{
    const char *icon;
    const char *accent;
};

// A type outside the listed ones, like unknown, leaves the switch and gets the receipt look.
TypeLook lookOf(WalletTxType type)
{
    switch (type) {
    case WalletTxType::recharge:
        return { "add_card", "#34C759" };
    case WalletTxType::giftSpend:
        return { "card_giftcard", "#FF453A" };
    case WalletTxType::voiceIncome:
        return { "mic_external_on", "#34C759" };
    case WalletTxType::withdraw:
        return { "account_balance", "primary" };
    case WalletTxType::refund:
        return { "undo", "#FF9F0A" };
    case WalletTxType::unknown:
        break;
    }
    return { "receipt", "secondary" };
}

} // namespace

WalletTransactionsModel::WalletTransactionsModel(QObject *parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentDateTime(); })
{ }

void WalletTransactionsModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // Drops the link to the earlier session first; otherwise its wallet would go on triggering
    // reloads here.
    disconnect(m_walletConnection);
    m_session = session;
    if (session) {
        m_walletConnection = connect(session->wallet(), &WalletController::transactionsChanged,
                                     this, &WalletTransactionsModel::reload);
    }
    emit sessionChanged();
    reload();
}

void WalletTransactionsModel::componentComplete()
{
    if (m_session)
        m_session->wallet()->ensureTransactions();
}

void WalletTransactionsModel::reload()
{
    const QList<WalletTransaction> next
        = m_session ? m_session->wallet()->transactions() : QList<WalletTransaction>();
    // A reload that kept the list (a load started, a load failed) changes no
    // row.
    if (next.isSharedWith(m_rows))
        return;
    beginResetModel();
    m_rows = next;
    endResetModel();
    emit countChanged();
}

// A bill with a coin change shows coins, otherwise signed yuan. Only the plus sign is added here,
// since a negative number brings its own: 6800 gives "+6800 Nelu币", -200 gives "-200 Nelu币" and 0
// gives "+0 Nelu币".
QString WalletTransactionsModel::amountText(const WalletTransaction &bill)
{
    if (bill.coinDelta) {
        const qint64 coins = *bill.coinDelta;
        return (coins >= 0 ? QStringLiteral("+") : QString()) + QString::number(coins)
            + QStringLiteral(" Nelu币");
    }
    return formatSignedYuan(bill.amountCents);
}

bool WalletTransactionsModel::isGain(const WalletTransaction &bill)
{
    // Tests the same number that amountText shows, so a coin change of 0 is no gain even when
    // amountCents is positive.
    return bill.coinDelta.value_or(bill.amountCents) >= 1;
}

int WalletTransactionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WalletTransactionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(index.row(), role);
}

void WalletTransactionsModel::multiData(const QModelIndex &index,
                                        QModelRoleDataSpan roleDataSpan) const
{
    // One check covers the whole span; for a bad index the role data stays as the caller passed
    // it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return;
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(roleValue(index.row(), roleData.role()));
}

QVariant WalletTransactionsModel::roleValue(int row, int role) const
{
    const WalletTransaction &bill = m_rows.at(row);
    // The row must already be checked by the caller. A role outside the enum matches no case and
    // yields an empty QVariant.
    switch (Role(role)) {
    case TitleRole:
        return bill.title;
    case SubtitleRole:
        return bill.subtitle.value_or(QString());
    case TimeRole:
        return formatTxTime(bill.createdAt, m_clock());
    case AmountRole:
        return amountText(bill);
    case GainRole:
        return isGain(bill);
    case PendingRole:
        return bill.isPending();
    case IconRole:
        return QString::fromLatin1(lookOf(bill.type).icon);
    case AccentRole:
        return QString::fromLatin1(lookOf(bill.type).accent);
    }
    return {};
}

QHash<int, QByteArray> WalletTransactionsModel::roleNames() const
{
    return { { TitleRole, "title" },   { SubtitleRole, "subtitle" }, { TimeRole, "time" },
             { AmountRole, "amount" }, { GainRole, "gain" },         { PendingRole, "pending" },
             { IconRole, "icon" },     { AccentRole, "accent" } };
}

} // namespace zuvo
