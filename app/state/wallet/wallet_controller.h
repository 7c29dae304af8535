#pragma once

#include "core/wallet/wallet_balance.h"
#include "core/wallet/wallet_repository.h"
#include "core/wallet/wallet_transaction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

class AppState;

// The signed-in user's wallet as every screen shares it:
// `walletRepositoryProvider` (repository()), `walletBalanceProvider` (the
// balance properties), `walletTxFilterProvider` (txFilter) and
// `walletTransactionsProvider` (transactions()).
//
// Both values load on first use (ensure…) and again after an invalidation,
// which keeps the previous value on show while it runs; a new filter drops
// the shown bills. The wallet belongs to the session: a new session, a
// sign-out or another instance clears both values, and an answer that a newer
// load, a newer filter or another session overtook is dropped.
class WalletController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
    // True once a balance is known (also while it reloads or after its
    // reload failed).
    Q_PROPERTY(bool hasBalance READ hasBalance NOTIFY balanceChanged)
    // The last known balance; zeros while none is known.
    Q_PROPERTY(zuvo::WalletBalance balance READ balance NOTIFY balanceChanged)
    Q_PROPERTY(bool balanceLoading READ balanceLoading NOTIFY balanceChanged)
    // The last balance load failed (and no newer one runs).
    Q_PROPERTY(bool balanceFailed READ balanceFailed NOTIFY balanceChanged)
    Q_PROPERTY(TxFilter txFilter READ txFilter WRITE setTxFilter NOTIFY txFilterChanged)
    Q_PROPERTY(bool transactionsLoading READ transactionsLoading NOTIFY transactionsChanged)
    Q_PROPERTY(bool transactionsFailed READ transactionsFailed NOTIFY transactionsChanged)

public:
    enum class TxFilter { All, Income, Expense };
    Q_ENUM(TxFilter)

    explicit WalletController(AppState &appState, QObject *parent = nullptr);

    // Built from the session's client and the current instance.
    WalletRepository repository() const;

    bool hasBalance() const { return m_balance.has_value(); }
    WalletBalance balance() const { return m_balance.value_or(WalletBalance()); }
    bool balanceLoading() const { return m_balanceLoading; }
    bool balanceFailed() const { return m_balanceFailed; }

    TxFilter txFilter() const { return m_txFilter; }
    void setTxFilter(TxFilter filter);
    // The filter as the repository takes it: none for all bills.
    std::optional<bool> incomeFilter() const;

    // The bills of the current filter, in the server's order.
    const QList<WalletTransaction> &transactions() const { return m_transactions; }
    bool transactionsLoading() const { return m_transactionsLoading; }
    bool transactionsFailed() const { return m_transactionsFailed; }

    // First use: loads unless a value is known, loading or failed.
    Q_INVOKABLE void ensureBalance();
    Q_INVOKABLE void ensureTransactions();
    // Loads again, keeping the shown value meanwhile.
    Q_INVOKABLE void invalidateBalance();
    Q_INVOKABLE void invalidateTransactions();

signals:
    void balanceChanged();
    void txFilterChanged();
    void transactionsChanged();

private:
    void onSessionMaybeChanged();
    void clear();
    void loadBalance();
    void loadTransactions();
    QCoro::Task<void> balanceTask(int generation, WalletRepository repository);
    QCoro::Task<void> transactionsTask(int generation, WalletRepository repository,
                                       std::optional<bool> income);

    AppState &m_appState;
    QString m_sessionKey; // token of the session the values belong to

    std::optional<WalletBalance> m_balance;
    bool m_balanceUsed = false;
    bool m_balanceLoading = false;
    bool m_balanceFailed = false;
    int m_balanceGeneration = 0;

    TxFilter m_txFilter = TxFilter::All;
    QList<WalletTransaction> m_transactions;
    bool m_transactionsUsed = false;
    bool m_transactionsLoading = false;
    bool m_transactionsFailed = false;
    int m_transactionsGeneration = 0;
};

} // namespace zuvo
