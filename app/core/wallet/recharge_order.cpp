/*
 * Converts a recharge channel to its wire text and a JSON answer to a RechargeOrder.
 */
#include "core/wallet/recharge_order.h"

#include "core/models/json_reader.h"

namespace zuvo {

QString rechargeChannelWireValue(RechargeChannel channel)
{
    // There is no default branch, so compilers that check enum switches can report a channel added
    // without a case.
    switch (channel) {
    case RechargeChannel::alipayQr:
        break;
    }
    return QStringLiteral("alipay_qr");
}

RechargeOrder RechargeOrder::fromJson(const boost::json::object &json)
{
    RechargeOrder order;
    order.orderId = json::convertedText(json, "order_id", QString());
    // The fallback "pending" is neither paid nor closed, so such an order stays undecided.
    order.status = json::convertedText(json, "status", QStringLiteral("pending"));
    order.coins = json::truncatedInteger(json, "coins", 0);
    order.amountCents = json::truncatedInteger(json, "amount_cents", 0);
    // Payment parameters of another shape are no parameters.
    const boost::json::value *params = json::field(json, "pay_params");
    if (params && params->is_object()) {
        order.orderStr = json::convertedText(params->get_object(), "order_str");
        order.qrCode = json::convertedText(params->get_object(), "qr_code");
    }
    return order;
}

} // namespace zuvo
