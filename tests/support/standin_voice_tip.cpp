/*
 * Serves the tipping terms and carries out tip orders against a wallet. An order is validated,
 * compared with the settled ones, checked against the open flag and the balance, and only then
 * charged, billed and remembered. The routes and the handle share one state object, so settings
 * changed through the handle show in the next answer. Money and bills live in the wallet; this
 * state adds the terms, the recipients' names and the settled orders.
 */
#include "standin_voice_tip.h"

#include "standin_demo_world.h"
#include "standin_server.h"

#include <QDateTime>
#include <QRegularExpression>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

QString textIn(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// Returns -1 for a missing field or one that is not a signed integer. That lies below the smallest
// valid tip, and as a coin balance it is too little for any order.
qint64 integerIn(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_int64() ? value->get_int64() : -1;
}

StandinReply refused(int status, const char *detail)
{
    return StandinReply::json({ { "detail", detail } }, status);
}

bool isWellFormed(const json::object &order)
{
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{16}$"));
    const qint64 coins = integerIn(order, "coins");
    // Coins must be an even number from 2 to 100000, so 2 and 100 pass while 3 and 0 fail. The
    // environment must match exactly, including its capital letter.
    return id.match(textIn(order, "request_id")).hasMatch()
        && !textIn(order, "channel_id").isEmpty() && !textIn(order, "recipient_id").isEmpty()
        && textIn(order, "environment") == QLatin1String("Production") && coins >= 2
        && coins <= 100000 && coins % 2 == 0;
}

} // namespace

struct StandinVoiceTip::State
{
    explicit State(StandinWallet wallet) : wallet(std::move(wallet)) { }

    StandinWallet wallet;
    json::object config { { "enabled", true },
                          { "environment", "Production" },
                          { "recipient_share_bps", 5000 },
                          { "income_cents_per_two_coins", 1 } };
    QHash<QString, QString> names;
    QList<json::object> settled;

    bool isOpen() const
    {
        // Only a boolean true opens tipping; a config without the field, or with another type
        // there, counts as closed.
        const json::value *enabled = config.if_contains("enabled");
        return enabled && enabled->is_bool() && enabled->get_bool();
    }
    static json::object answerFor(const json::object &order)
    {
        // Reading with at() needs both fields to exist, which holds because only orders that
        // passed isWellFormed get here.
        return { { "status", "settled" },
                 { "environment", "Production" },
                 { "request_id", order.at("request_id") },
                 { "coins", order.at("coins") } };
    }
    StandinReply tip(const json::object &order)
    {
        if (!isWellFormed(order))
            return refused(400, "打赏参数无效，未扣款");
        const QString id = textIn(order, "request_id");
        // This comes before the open and balance checks, so a retry succeeds even after tipping
        // closed or the coins ran out. Only the request id is compared: the answer repeats the
        // coins of the first order, whatever the retry says.
        for (const json::object &done : std::as_const(settled)) {
            if (textIn(done, "request_id") == id)
                return StandinReply::json(answerFor(done));
        }
        if (!isOpen())
            return refused(503, "打赏暂未开放");
        // Works on a copy of the whole balance and writes it back, so the other fields keep their
        // values. With 100 coins, a tip of 20 leaves 80 and adds a bill of -20.
        json::object balance = wallet.balance();
        const qint64 coins = integerIn(order, "coins");
        const qint64 owned = integerIn(balance, "ncoin");
        if (coins > owned)
            return refused(409, "Nelu币余额不足，未扣款");
        balance["ncoin"] = owned - coins;
        wallet.setBalance(balance);
        const QString recipient = textIn(order, "recipient_id");
        QList<json::object> bills = wallet.bills();
        // A recipient without a registered name appears under the plain id.
        bills.prepend({ { "id", "bill-tip-" + id.toStdString() },
                        { "type", "gift_spend" },
                        { "title", "语音房打赏" },
                        { "subtitle", "送给 " + names.value(recipient, recipient).toStdString() },
                        { "amount_cents", 0 },
                        { "coin_delta", -coins },
                        { "created_at",
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString() } });
        wallet.setBills(bills);
        settled.append(order);
        return StandinReply::json(answerFor(order));
    }
};

StandinVoiceTip::StandinVoiceTip(StandinServer &server, StandinWallet wallet)
    : d(std::make_shared<State>(std::move(wallet)))
{
    // The handlers capture this pointer rather than the handle, which keeps the state alive for as
    // long as the routes exist.
    const std::shared_ptr<State> state = d;
    server.route("GET", QStringLiteral("/zuvo/voice/tips/config"),
                 [state](const StandinRequest &request) {
                     if (request.header("x-session-token").isEmpty())
                         return StandinReply::error(401, "Unauthorized");
                     if (request.query.queryItemValue(QStringLiteral("environment"))
                         != QLatin1String("Production"))
                         return refused(400, "未知环境");
                     return StandinReply::json(state->config);
                 });
    server.route("POST", QStringLiteral("/zuvo/voice/tips"),
                 [state](const StandinRequest &request) {
                     if (request.header("x-session-token").isEmpty())
                         return StandinReply::error(401, "Unauthorized");
                     return state->tip(request.json.is_object() ? request.json.get_object()
                                                                : json::object {});
                 });
}

void StandinVoiceTip::setConfig(const json::object &config)
{
    d->config = config;
}

void StandinVoiceTip::setUserName(const QString &userId, const QString &name)
{
    d->names.insert(userId, name);
}

QList<json::object> StandinVoiceTip::settledOrders() const
{
    return d->settled;
}

void seedDemoVoiceTips(StandinServer &server, StandinWallet wallet, const DemoWorld &world)
{
    // The handle ends with this function, but the routes keep the state, including the names added
    // below.
    StandinVoiceTip tips(server, std::move(wallet));
    for (const json::object &user : world.users)
        tips.setUserName(textIn(user, "_id"), textIn(user, "username"));
}

} // namespace zuvo::testing
