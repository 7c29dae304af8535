#pragma once

#include "standin_server.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

namespace zuvo::testing {

// The wallet routes of the extension API under "/zuvo/wallet": the balance,
// the bills (filtered by income or expense), recharge orders that are paid
// after a few status requests, and withdrawal requests with their review
// states. Every route answers 401 without a non-empty "X-Session-Token".
//
// State lives in memory shared with this handle, so the handle may go before
// the server. A later StandinWallet on the same server takes the routes over.
class StandinWallet
{
public:
    explicit StandinWallet(StandinServer &server);

    // The "/wallet/me" answer as it is now.
    boost::json::object balance() const;
    void setBalance(const boost::json::object &balance);
    // Bills, newest first; each a "/wallet/transactions" item.
    void setBills(const QList<boost::json::object> &bills);
    QList<boost::json::object> bills() const;

    // A new order is "pending" until it was asked for this many times (3
    // unless set); then it takes `finalStatus` ("paid" unless set). A paid
    // order adds its coins to the balance and a bill.
    void setOrderOutcome(int statusRequests, const QString &finalStatus);
    // The ids of the orders created, in order.
    QStringList orderIds() const;

    // The withdrawal settings that "/wallet/withdraw/status" reports besides
    // the balance: the gates, the payee account and the limits (in cents).
    void setWithdrawalGates(bool enabled, bool verified, bool requiresAlipayAccount,
                            bool identityReady);
    void setAlipayAccount(const QString &masked); // empty: none bound
    void setWithdrawalLimits(qint64 minCents, qint64 maxCents);
    // The request awaiting a decision; its status moves on with
    // setPendingStatus ("approved", "paid", …; a final one ends it).
    boost::json::object pendingWithdrawal() const; // empty when none
    void setPendingStatus(const QString &status);

private:
    struct State;
    std::shared_ptr<State> d;
};

// The demo account's wallet: some coins and earnings, a few bills of each
// kind, and a bound payee account. The handle reaches it for other routes.
StandinWallet seedDemoWallet(StandinServer &server);

} // namespace zuvo::testing
