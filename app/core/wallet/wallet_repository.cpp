/*
 * Reads and changes the user's wallet through the extension API. Each public method builds a path
 * with its query or body, starts the request through send() and hands the pending task to a reader
 * coroutine, which awaits it and converts the answer. The public methods are plain functions, not
 * coroutines, so their own code has finished when they return the task. A request that throws does
 * so at the reader's co_await, before anything is converted, and the exception reaches whoever
 * awaits the result.
 */
#include "core/wallet/wallet_repository.h"

#include "core/api/extension_request.h"
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

// Readers of the answers, run once the request is done; they take the
// request's task, so nothing of the repository is touched after it is sent.
QCoro::Task<WalletBalance> balanceOf(QCoro::Task<HttpResponse> request)
{
    // The task is a by-value parameter, so the coroutine owns it while it waits; a reference would
    // dangle once the calling method returned.
    const HttpResponse response = co_await std::move(request);
    co_return WalletBalance::fromJson(answers::object(response.data));
}

QCoro::Task<QList<WalletTransaction>> transactionsOf(QCoro::Task<HttpResponse> request)
{
    const HttpResponse response = co_await std::move(request);
    const boost::json::object &answer = answers::object(response.data);
    QList<WalletTransaction> bills;
    // Taken once, so that all bills of one answer are read against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // A null result leaves the list empty.
    if (const boost::json::array *items = json::strictArray(answer, "items")) {
        for (const boost::json::value &item : *items)
            bills.append(WalletTransaction::fromJson(json::asObject(item), now));
    }
    co_return bills;
}

QCoro::Task<RechargeOrder> orderOf(QCoro::Task<HttpResponse> request)
{
    const HttpResponse response = co_await std::move(request);
    co_return RechargeOrder::fromJson(answers::object(response.data));
}

QCoro::Task<WithdrawalStatus> withdrawalStatusOf(QCoro::Task<HttpResponse> request)
{
    const HttpResponse response = co_await std::move(request);
    co_return WithdrawalStatus::fromJson(answers::object(response.data));
}

// Waits for the end of the request and drops the answer, so the caller learns only that it did not
// throw.
QCoro::Task<void> done(QCoro::Task<HttpResponse> request)
{
    co_await std::move(request);
}

} // namespace

WalletRepository::WalletRepository(StoatClient *client, InstanceConfig config)
    : m_client(client), m_config(std::move(config))
{ }

QCoro::Task<HttpResponse> WalletRepository::send(QByteArray method, QString path, HttpBody body,
                                                 HttpQuery query) const
{
    return sendExtensionRequest(m_client, m_config, std::move(method), std::move(path),
                                std::move(body), std::move(query));
}

QCoro::Task<WalletBalance> WalletRepository::fetchBalance() const
{
    return balanceOf(send("GET", QStringLiteral("/wallet/me")));
}

QCoro::Task<QList<WalletTransaction>>
WalletRepository::fetchTransactions(std::optional<bool> income) const
{
    // The first test asks whether a filter is given, the second reads it, so an empty optional is
    // not dereferenced. An `income` of false therefore means "expense", not "all".
    const QString type = !income ? QStringLiteral("all")
        : *income                ? QStringLiteral("income")
                                 : QStringLiteral("expense");
    // The limit is fixed and no offset is sent, so this method cannot ask for a later page.
    HttpQuery query { { QStringLiteral("type"), type },
                      { QStringLiteral("limit"), QStringLiteral("20") } };
    return transactionsOf(
        send("GET", QStringLiteral("/wallet/transactions"), {}, std::move(query)));
}

// The amount is sent as given; a caller that needs a range check makes it before this call.
QCoro::Task<RechargeOrder> WalletRepository::createRechargeOrder(qint64 amountCents,
                                                                 RechargeChannel channel) const
{
    boost::json::value body
        = boost::json::object { { "amount_cents", amountCents },
                                { "channel",
                                  json::toJsonString(rechargeChannelWireValue(channel)) } };
    return orderOf(send("POST", QStringLiteral("/wallet/recharge/order"), std::move(body)));
}

QCoro::Task<RechargeOrder> WalletRepository::fetchRechargeOrder(QString orderId) const
{
    // The id is passed through pathSegment() for the reason given in cancelWithdrawal().
    return orderOf(send("GET", QStringLiteral("/wallet/recharge/order/") + pathSegment(orderId)));
}

QCoro::Task<WithdrawalStatus> WalletRepository::fetchWithdrawalStatus() const
{
    return withdrawalStatusOf(send("GET", QStringLiteral("/wallet/withdraw/status")));
}

// The id comes from the caller, so that a retry can send the same one again; a new id for each
// attempt would make the retry look like another withdrawal.
QCoro::Task<void> WalletRepository::requestWithdrawal(qint64 amountCents, QString requestId) const
{
    boost::json::value body = boost::json::object { { "request_id", json::toJsonString(requestId) },
                                                    { "amount_cents", amountCents } };
    return done(send("POST", QStringLiteral("/wallet/withdraw"), std::move(body)));
}

QCoro::Task<void> WalletRepository::bindWithdrawalAlipayAccount(QString account) const
{
    boost::json::value body = boost::json::object { { "account", json::toJsonString(account) } };
    return done(send("PUT", QStringLiteral("/wallet/withdraw/alipay-account"), std::move(body)));
}

// An id of "ab12" gives the path "/wallet/withdraw/ab12/cancel".
QCoro::Task<void> WalletRepository::cancelWithdrawal(QString requestId) const
{
    // The id travels as one segment: a "/" or "?" in it cannot reach
    // another path.
    return done(send("POST",
                     QStringLiteral("/wallet/withdraw/") + pathSegment(requestId)
                         + QStringLiteral("/cancel")));
}

} // namespace zuvo
