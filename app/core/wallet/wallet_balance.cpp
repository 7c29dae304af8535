/*
 * Reads the five amounts of a wallet answer into a WalletBalance, each with 0 as its fallback.
 */
#include "core/wallet/wallet_balance.h"

#include "core/models/json_reader.h"

namespace zuvo {

WalletBalance WalletBalance::fromJson(const boost::json::object &json)
{
    WalletBalance balance;
    balance.availableCents = json::truncatedInteger(json, "available_cents", 0);
    balance.frozenCents = json::truncatedInteger(json, "frozen_cents", 0);
    // "ncoin" is the one key that does not mirror its field's name.
    balance.coinBalance = json::truncatedInteger(json, "ncoin", 0);
    balance.totalIncomeCents = json::truncatedInteger(json, "total_income_cents", 0);
    balance.refundDebtCoins = json::truncatedInteger(json, "refund_debt_coins", 0);
    return balance;
}

} // namespace zuvo
