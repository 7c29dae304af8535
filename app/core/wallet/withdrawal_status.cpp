/*
 * Turns the withdrawal status answer into one value, reading the orders inside it through
 * WithdrawalOrder::fromJson. Flags tolerate odd input, while a bad amount or order throws and no
 * partial status is returned.
 */
#include "core/wallet/withdrawal_status.h"

#include "core/models/json_reader.h"

namespace zuvo {

WithdrawalStatus WithdrawalStatus::fromJson(const boost::json::object &json)
{
    WithdrawalStatus status;
    status.enabled = json::equalsTrue(json, "enabled");
    status.requiresAlipayAccount = json::equalsTrue(json, "requires_alipay_account");
    // The default is reversed here, so equalsTrue would not do: a missing key, null or the text
    // "false" all leave the flag true.
    const boost::json::value *ready = json.if_contains("withdrawal_identity_ready");
    status.withdrawalIdentityReady = !(ready && ready->is_bool() && !ready->get_bool());
    status.maskedAlipayAccount = json::strictText(json, "masked_alipay_account");
    status.verified = json::equalsTrue(json, "verified");
    status.availableCents = requiredWholeNumber(json, "available_cents");
    status.minCents = requiredWholeNumber(json, "min_cents");
    status.maxCents = requiredWholeNumber(json, "max_cents");
    const boost::json::value *pending = json::field(json, "pending");
    if (pending && pending->is_object())
        status.pending = WithdrawalOrder::fromJson(pending->get_object());
    // One object without a valid id, amount or status fails the whole read.
    for (const boost::json::object *order : json::objectList(json, "recent"))
        status.recent.append(WithdrawalOrder::fromJson(*order));
    return status;
}

} // namespace zuvo
