#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// How a recharge is paid; this build pays by an Alipay QR payment code.
enum class RechargeChannel { alipayQr };

QString rechargeChannelWireValue(RechargeChannel channel);

// A recharge order as the service reports it. Texts are read in their text
// form, amounts as numbers truncated toward zero.
struct RechargeOrder
{
    QString orderId;
    QString status = QStringLiteral("pending");
    qint64 coins = 0;
    qint64 amountCents = 0;
    std::optional<QString> orderStr; // "pay_params"."order_str"; unused here
    std::optional<QString> qrCode; // "pay_params"."qr_code": the code to scan

    static RechargeOrder fromJson(const boost::json::object &json);

    bool isPaid() const { return status == QLatin1String("paid"); }
    // "failed" or "expired"; any other status is still undecided.
    bool isClosed() const
    {
        return status == QLatin1String("failed") || status == QLatin1String("expired");
    }
};

} // namespace zuvo
