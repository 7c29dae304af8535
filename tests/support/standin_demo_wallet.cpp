/*
 * Fills a wallet attached to the given server with a fixed balance, five bills and the withdrawal
 * settings, then returns it by value for the caller to hold. Amounts are constant, while the bill
 * times are counted back from the moment of the call.
 */
#include "standin_wallet.h"

#include <QDateTime>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

StandinWallet seedDemoWallet(StandinServer &server)
{
    StandinWallet wallet(server);
    // Money is in whole cents, so 25680 stands for 256.80.
    wallet.setBalance({ { "available_cents", 25680 },
                        { "frozen_cents", 0 },
                        { "ncoin", 1200 },
                        { "total_income_cents", 56800 },
                        { "refund_debt_coins", 0 } });
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // UTC, so the text ends in Z; at(26) is one day and two hours ago.
    const auto at = [&now](qint64 hoursAgo) {
        return now.addSecs(-hoursAgo * 3600).toString(Qt::ISODate).toStdString();
    };
    // Newest first, from 1 to 400 hours ago. Outgoing amounts are negative; the gift costs coins
    // only, hence 0 cents and a coin_delta of -200.
    wallet.setBills({
        { { "id", "bill-5" },
          { "type", "voice_income" },
          { "title", "语音房打赏收益" },
          { "subtitle", "来自 Mia" },
          { "amount_cents", 1500 },
          { "created_at", at(1) } },
        { { "id", "bill-4" },
          { "type", "gift_spend" },
          { "title", "语音房打赏" },
          { "subtitle", "送给 Leo" },
          { "amount_cents", 0 },
          { "coin_delta", -200 },
          { "created_at", at(26) } },
        { { "id", "bill-3" },
          { "type", "recharge" },
          { "title", "Nelu币充值" },
          { "subtitle", "支付宝" },
          { "amount_cents", 6800 },
          { "coin_delta", 6800 },
          { "created_at", at(75) } },
        { { "id", "bill-2" },
          { "type", "withdraw" },
          { "title", "收益提现" },
          { "subtitle", "支付宝" },
          { "amount_cents", -30000 },
          { "status", "success" },
          { "created_at", at(170) } },
        { { "id", "bill-1" },
          { "type", "refund" },
          { "title", "充值退款" },
          { "amount_cents", -600 },
          { "coin_delta", -600 },
          { "created_at", at(400) } },
    });
    wallet.setWithdrawalGates(true, true, true, true);
    wallet.setAlipayAccount(QStringLiteral("138****0000"));
    return wallet;
}

} // namespace zuvo::testing
