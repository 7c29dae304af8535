/*
 * Loads the wallet balance and the bills on demand and drops both when the session token or the
 * instance changes. Each half has its own used, loading and failed flags and a generation counter.
 * A load raises the counter and starts a coroutine with that number, which stores its result only
 * if the number is still current. The ensure methods load once, the invalidate methods load every
 * time.
 */
#include "state/wallet/wallet_controller.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QPointer>

namespace zuvo {

namespace {

QString sessionKeyOf(const AuthState &state)
{
    return state.session() ? state.session()->token() : QString();
}

} // namespace

WalletController::WalletController(AppState &appState, QObject *parent)
    : QObject(parent), m_appState(appState)
{
    // Taken up front so that the first auth signal is compared with the session already in place.
    m_sessionKey = sessionKeyOf(appState.auth()->state());
    connect(appState.auth(), &AuthController::stateChanged, this,
            &WalletController::onSessionMaybeChanged);
    // Another instance is a new repository: what the old one loaded is dropped.
    connect(&appState, &AppState::instanceConfigChanged, this, &WalletController::clear);
}

WalletRepository WalletController::repository() const
{
    return WalletRepository(m_appState.stoatClient(), m_appState.instanceConfig());
}

void WalletController::onSessionMaybeChanged()
{
    const QString key = sessionKeyOf(m_appState.auth()->state());
    if (key == m_sessionKey)
        return; // a change of the user record, the busy flag or an error
    m_sessionKey = key;
    clear();
}

void WalletController::clear()
{
    // Raising the counters disowns running loads: one started as 3 finds 4 on its return and
    // writes nothing, so old data cannot reappear after the reset.
    ++m_balanceGeneration;
    ++m_transactionsGeneration;
    m_balance.reset();
    m_balanceUsed = m_balanceLoading = m_balanceFailed = false;
    m_transactions.clear();
    m_transactionsUsed = m_transactionsLoading = m_transactionsFailed = false;
    emit balanceChanged();
    emit transactionsChanged();
}

std::optional<bool> WalletController::incomeFilter() const
{
    switch (m_txFilter) {
    case TxFilter::Income:
        return true;
    case TxFilter::Expense:
        return false;
    case TxFilter::All:
        break;
    }
    return std::nullopt;
}

void WalletController::setTxFilter(TxFilter filter)
{
    if (filter == m_txFilter)
        return;
    m_txFilter = filter;
    emit txFilterChanged();
    // Bills of another filter are not shown while the new ones load.
    m_transactions.clear();
    // One transactionsChanged either way, since loadTransactions emits it itself. Before first use
    // only the filter is kept, and the first load applies it.
    if (m_transactionsUsed)
        loadTransactions();
    else
        emit transactionsChanged();
}

void WalletController::ensureBalance()
{
    // The flag is set when a load starts and survives a failure, so this neither doubles a running
    // request nor retries a failed one; invalidateBalance does.
    if (!m_balanceUsed)
        loadBalance();
}

void WalletController::ensureTransactions()
{
    if (!m_transactionsUsed)
        loadTransactions();
}

void WalletController::invalidateBalance()
{
    loadBalance();
}

void WalletController::invalidateTransactions()
{
    loadTransactions();
}

void WalletController::loadBalance()
{
    m_balanceUsed = true;
    // The flags are set before the task starts, because a task that finishes without suspending
    // would otherwise have its result overwritten.
    m_balanceLoading = true;
    m_balanceFailed = false;
    emit balanceChanged();
    fireAndForget(balanceTask(++m_balanceGeneration, repository()), QStringLiteral("[wallet] "));
}

void WalletController::loadTransactions()
{
    m_transactionsUsed = true;
    m_transactionsLoading = true;
    m_transactionsFailed = false;
    emit transactionsChanged();
    fireAndForget(transactionsTask(++m_transactionsGeneration, repository(), incomeFilter()),
                  QStringLiteral("[wallet] "));
}

QCoro::Task<void> WalletController::balanceTask(int generation, WalletRepository repository)
{
    // The controller may be destroyed during the await, so the pointer is tested before any member
    // is touched.
    QPointer<WalletController> self(this);
    std::optional<WalletBalance> balance;
    try {
        balance = co_await repository.fetchBalance();
    } catch (...) {
        // Shown as a failed load; the user pulls to try again.
    }
    if (!self || generation != self->m_balanceGeneration)
        co_return;
    // A failed reload keeps the previous balance beside the failed flag.
    if (balance)
        m_balance = *balance;
    m_balanceLoading = false;
    m_balanceFailed = !balance;
    emit balanceChanged();
}

QCoro::Task<void> WalletController::transactionsTask(int generation, WalletRepository repository,
                                                     std::optional<bool> income)
{
    QPointer<WalletController> self(this);
    std::optional<QList<WalletTransaction>> bills;
    try {
        bills = co_await repository.fetchTransactions(income);
    } catch (...) {
        // Shown as a failed load with a retry.
    }
    // After a switch from Income (load 5) to Expense (load 6), the reply to 5 is dropped here and
    // the loading flag stays with 6.
    if (!self || generation != self->m_transactionsGeneration)
        co_return;
    if (bills)
        m_transactions = std::move(*bills);
    m_transactionsLoading = false;
    // An empty list still counts as success; only an exception leaves bills unset.
    m_transactionsFailed = !bills;
    emit transactionsChanged();
}

} // namespace zuvo
