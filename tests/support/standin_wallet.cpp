/*
 * Simulates a wallet in memory: a balance, its bills, recharge orders and withdrawals. Route
 * handlers and the handle's setters work on one shared state, so a test can change figures between
 * requests. A recharge order is decided by repeated status requests, and a paid one adds coins and
 * a bill. A withdrawal moves money from available to frozen, where it stays until a status change
 * pays it out or gives it back. At most one withdrawal is open at a time. Lists that the routes
 * extend with bills and withdrawals grow at the front.
 */
#include "standin_wallet.h"

#include <QHash>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString textIn(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// Missing and non-integer fields count as 0, so a partly filled balance still works in sums and an
// absent amount fails the checks for positive sums.
qint64 numberIn(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_int64() ? value->get_int64() : 0;
}

StandinReply refused(int status, const char *detail)
{
    return StandinReply::json({ { "detail", detail } }, status);
}

// The number a bill shows: its coins when it has them, else its money.
qint64 shownAmount(const json::object &bill)
{
    // A coin figure wins even when it is 0. A bill with -20 coins and 0 cents therefore shows -20
    // and is listed as an expense.
    const json::value *coins = bill.if_contains("coin_delta");
    return coins && coins->is_int64() ? coins->get_int64() : numberIn(bill, "amount_cents");
}

QString maskedAccount(const QString &account)
{
    // With text before the "@", the first character and everything from the "@" on stay readable.
    // Otherwise the first three and last four characters do: 12345678901 becomes 123****8901.
    const qsizetype at = account.indexOf(u'@');
    if (at > 0)
        return account.left(1) + QStringLiteral("***") + account.mid(at);
    return account.left(3) + QStringLiteral("****") + account.right(4);
}

} // namespace

struct StandinWallet::State
{
    json::object balance { { "available_cents", 0 },
                           { "frozen_cents", 0 },
                           { "ncoin", 0 },
                           { "total_income_cents", 0 },
                           { "refund_debt_coins", 0 } };
    QList<json::object> bills;
    // How many status requests an order takes to be decided: with 3, two answers say "pending" and
    // the third carries the final status.
    int statusRequestsToDecide = 3;
    QString finalStatus = QStringLiteral("paid");
    struct Order
    {
        json::object json;
        int statusRequests = 0;
    };
    // Holds the ids in order of creation, which the hash below does not keep; its size also yields
    // the next order number.
    QStringList orderIds;
    QHash<QString, Order> orders;
    bool enabled = true;
    bool verified = true;
    bool requiresAlipayAccount = false;
    bool identityReady = true;
    QString maskedAccount;
    qint64 minCents = 1000;
    qint64 maxCents = 500000;
    // A separate copy of the entry in the recent list, so a status change has to reach both.
    json::object pending; // empty: none
    QList<json::object> recent; // newest first
    // Ids stay here after their withdrawal has ended, so a late repeat cannot start a second one.
    QStringList requestIds; // every request id accepted

    void add(const char *key, qint64 delta) { balance[key] = numberIn(balance, key) + delta; }
    json::object withdrawalStatus() const
    {
        json::array recentList;
        for (const json::object &order : recent)
            recentList.push_back(order);
        json::object status { { "enabled", enabled },
                              { "verified", verified },
                              { "requires_alipay_account", requiresAlipayAccount },
                              { "withdrawal_identity_ready", identityReady },
                              { "masked_alipay_account", nullptr },
                              { "available_cents", numberIn(balance, "available_cents") },
                              { "min_cents", minCents },
                              { "max_cents", maxCents },
                              { "pending", nullptr },
                              { "recent", std::move(recentList) } };
        // Both optional fields start as null and are filled only when there is something to show,
        // so the keys are present either way.
        if (!maskedAccount.isEmpty())
            status["masked_alipay_account"] = utf8(maskedAccount);
        if (!pending.empty())
            status["pending"] = pending;
        return status;
    }
    // The request's entry among the recent ones takes its new status.
    void setStatus(const QString &status)
    {
        // The id and the amount are read from the pending object, so it may be cleared only at the
        // end.
        const QString id = textIn(pending, "request_id");
        pending["status"] = utf8(status);
        for (json::object &order : recent) {
            if (textIn(order, "request_id") == id)
                order["status"] = utf8(status);
        }
        const qint64 amount = numberIn(pending, "amount_cents");
        // Paying removes the sum from frozen for good, while the three refusals return it to
        // available. Take 8000 available and a withdrawal of 5000, which leaves 3000 available and
        // 5000 frozen: "paid" ends with 3000 and 0, "cancelled" with 8000 and 0.
        if (status == QLatin1String("paid")) {
            add("frozen_cents", -amount);
        } else if (status == QLatin1String("rejected") || status == QLatin1String("failed")
                   || status == QLatin1String("cancelled")) {
            add("frozen_cents", -amount);
            add("available_cents", amount);
        }
        // The two open statuses keep the withdrawal in place, which blocks a new one; clearing it
        // lets the next request through.
        if (status != QLatin1String("pending") && status != QLatin1String("approved"))
            pending = {};
    }
};

StandinWallet::StandinWallet(StandinServer &server) : d(std::make_shared<State>())
{
    const std::shared_ptr<State> state = d;
    // Adds the path prefix and the session check to each wallet route. The server reference is
    // used only while registering; the stored handler does not hold it.
    const auto route
        = [&server](const char *method, const char *path, StandinServer::Handler handler) {
              server.route(method, QLatin1String("/zuvo/wallet") + QLatin1String(path),
                           [handler = std::move(handler)](const StandinRequest &request) {
                               if (request.header("x-session-token").isEmpty())
                                   return StandinReply::error(401, "Unauthorized");
                               return handler(request);
                           });
          };
    const auto body = [](const StandinRequest &request) {
        return request.json.is_object() ? request.json.get_object() : json::object {};
    };

    route("GET", "/me",
          [state](const StandinRequest &) { return StandinReply::json(state->balance); });
    route("GET", "/transactions", [state](const StandinRequest &request) {
        const QString type = request.query.queryItemValue(QStringLiteral("type"));
        // A missing or unreadable limit turns into 0, which means no limit.
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        json::array items;
        for (const json::object &bill : std::as_const(state->bills)) {
            // Counts the bills already kept, so bills dropped by the type filter do not use up the
            // limit.
            if (limit > 0 && int(items.size()) >= limit)
                break;
            const qint64 amount = shownAmount(bill);
            // An amount of exactly 0 is listed under "expense", not "income". Any other type, or
            // none, lets all bills through.
            if ((type == QLatin1String("income") && amount <= 0)
                || (type == QLatin1String("expense") && amount > 0))
                continue;
            items.push_back(bill);
        }
        return StandinReply::json({ { "items", std::move(items) } });
    });

    route("POST", "/recharge/order", [state, body](const StandinRequest &request) {
        const json::object order = body(request);
        const qint64 cents = numberIn(order, "amount_cents");
        if (cents <= 0 || textIn(order, "channel") != QLatin1String("alipay_qr"))
            return refused(400, "充值金额或支付方式无效");
        // The list only grows, so its size gives unique numbers: the first order is "order-1".
        const QString id = QStringLiteral("order-%1").arg(state->orderIds.size() + 1);
        State::Order created;
        // One cent buys one coin, so an order over 500 cents credits 500 coins once paid.
        created.json
            = { { "order_id", utf8(id) },
                { "status", "pending" },
                { "coins", cents },
                { "amount_cents", cents },
                { "pay_params", { { "qr_code", "https://qr.alipay.com/standin-" + utf8(id) } } } };
        state->orderIds.append(id);
        state->orders.insert(id, created);
        return StandinReply::json(created.json);
    });
    route("GET", "/recharge/order/:id", [state](const StandinRequest &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!state->orders.contains(id))
            return refused(404, "订单不存在");
        // A reference is needed here, since the counter and the new status must persist between
        // requests.
        State::Order &order = state->orders[id];
        // The count rises only while the order is pending. Once it is paid, later requests skip
        // this block, so the coins are credited once.
        if (textIn(order.json, "status") == QLatin1String("pending")
            && ++order.statusRequests >= state->statusRequestsToDecide) {
            // The outcome is read at this moment, so setOrderOutcome also affects orders that
            // already exist.
            order.json["status"] = utf8(state->finalStatus);
            if (state->finalStatus == QLatin1String("paid")) {
                const qint64 coins = numberIn(order.json, "coins");
                state->add("ncoin", coins);
                state->bills.prepend(
                    { { "id", "bill-" + utf8(id) },
                      { "type", "recharge" },
                      { "title", "Nelu币充值" },
                      { "subtitle", "支付宝" },
                      { "amount_cents", numberIn(order.json, "amount_cents") },
                      { "coin_delta", coins },
                      { "status", "success" },
                      { "created_at",
                        utf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) } });
            }
        }
        return StandinReply::json(order.json);
    });

    route("GET", "/withdraw/status", [state](const StandinRequest &) {
        return StandinReply::json(state->withdrawalStatus());
    });
    route("POST", "/withdraw", [state, body](const StandinRequest &request) {
        const json::object asked = body(request);
        const QString requestId = textIn(asked, "request_id");
        const qint64 cents = numberIn(asked, "amount_cents");
        // A repeated request (after an unclear outcome) changes nothing.
        if (state->requestIds.contains(requestId))
            return StandinReply::json(json::object {});
        if (!state->pending.empty())
            return refused(409, "已有处理中的提现申请");
        // Both limits are inclusive: by default 1000 and 500000 cents are accepted if the balance
        // covers them.
        if (requestId.isEmpty() || cents < state->minCents || cents > state->maxCents
            || cents > numberIn(state->balance, "available_cents"))
            return refused(400, "提现金额不符合限额");
        if (state->requiresAlipayAccount && state->maskedAccount.isEmpty())
            return refused(400, "请先绑定支付宝收款账号");
        // From here on nothing refuses the request, so a refused id is not recorded and can be
        // sent again with a corrected amount.
        state->requestIds.append(requestId);
        // The two steps belong together: they keep the sum of available and frozen money
        // unchanged.
        state->add("available_cents", -cents);
        state->add("frozen_cents", cents);
        state->pending = { { "request_id", utf8(requestId) },
                           { "amount_cents", cents },
                           { "status", "pending" },
                           { "masked_alipay_account", nullptr } };
        if (!state->maskedAccount.isEmpty())
            state->pending["masked_alipay_account"] = utf8(state->maskedAccount);
        state->recent.prepend(state->pending);
        // Without a coin figure the bill is judged by its negative cents and so appears among the
        // expenses.
        state->bills.prepend(
            { { "id", "bill-" + utf8(requestId) },
              { "type", "withdraw" },
              { "title", "收益提现" },
              { "subtitle", "支付宝" },
              { "amount_cents", -cents },
              { "status", "pending" },
              { "created_at", utf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) } });
        return StandinReply::json(json::object {});
    });
    route("PUT", "/withdraw/alipay-account", [state, body](const StandinRequest &request) {
        // Trimming first makes an account of blanks count as empty.
        const QString account = textIn(body(request), "account").trimmed();
        if (account.isEmpty())
            return refused(422, "请输入支付宝账号");
        // Only the masked form is stored. A withdrawal already open keeps the masked account it
        // was created with.
        state->maskedAccount = maskedAccount(account);
        return StandinReply::json(json::object {});
    });
    route("POST", "/withdraw/:id/cancel", [state](const StandinRequest &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // Only the open withdrawal with this id can be cancelled, and no longer once it is
        // "approved".
        if (state->pending.empty() || textIn(state->pending, "request_id") != id
            || textIn(state->pending, "status") != QLatin1String("pending"))
            return refused(400, "该申请无法取消");
        state->setStatus(QStringLiteral("cancelled"));
        return StandinReply::json(json::object {});
    });
}

json::object StandinWallet::balance() const
{
    return d->balance;
}

void StandinWallet::setBalance(const json::object &balance)
{
    // Replaces the whole object instead of merging: "/me" then returns exactly these fields, and
    // absent ones count as 0 in sums.
    d->balance = balance;
}

void StandinWallet::setBills(const QList<json::object> &bills)
{
    // The order is kept as given and "/transactions" lists it that way, so pass the newest bill
    // first.
    d->bills = bills;
}

QList<json::object> StandinWallet::bills() const
{
    return d->bills;
}

void StandinWallet::setOrderOutcome(int statusRequests, const QString &finalStatus)
{
    d->statusRequestsToDecide = statusRequests;
    d->finalStatus = finalStatus;
}

QStringList StandinWallet::orderIds() const
{
    return d->orderIds;
}

void StandinWallet::setWithdrawalGates(bool enabled, bool verified, bool requiresAlipayAccount,
                                       bool identityReady)
{
    // Three of these flags are just reported by "/withdraw/status"; requiresAlipayAccount also
    // makes a withdrawal fail while no account is set.
    d->enabled = enabled;
    d->verified = verified;
    d->requiresAlipayAccount = requiresAlipayAccount;
    d->identityReady = identityReady;
}

void StandinWallet::setAlipayAccount(const QString &masked)
{
    // Takes text that is already masked and stores it unchanged; an empty string means no account
    // is bound.
    d->maskedAccount = masked;
}

void StandinWallet::setWithdrawalLimits(qint64 minCents, qint64 maxCents)
{
    d->minCents = minCents;
    d->maxCents = maxCents;
}

json::object StandinWallet::pendingWithdrawal() const
{
    return d->pending;
}

void StandinWallet::setPendingStatus(const QString &status)
{
    // Without an open withdrawal there is no amount to move, so the call does nothing.
    if (!d->pending.empty())
        d->setStatus(status);
}

} // namespace zuvo::testing
