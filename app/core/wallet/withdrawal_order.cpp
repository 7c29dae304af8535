/*
 * Reads one withdrawal request from a server answer and words its status for the user. An
 * unfamiliar status does not fail the read: it is kept as sent and only statusLabel falls back.
 * The strict number reader also serves the limits in WithdrawalStatus.
 */
#include "core/wallet/withdrawal_order.h"

#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <limits>

namespace zuvo {

qint64 requiredWholeNumber(const boost::json::object &json, std::string_view key)
{
    const boost::json::value *value = json::field(json, key);
    if (value && value->is_int64())
        return value->get_int64();
    // A uint64 passes while it fits qint64: 9223372036854775807 is returned, one more reaches the
    // throw instead of wrapping to a negative amount.
    if (value && value->is_uint64()
        && value->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(value->get_uint64());
    throw JsonTypeError(std::string(key) + " must be a whole number");
}

WithdrawalOrder WithdrawalOrder::fromJson(const boost::json::object &json)
{
    WithdrawalOrder order;
    order.requestId = answers::requiredText(json, "request_id");
    order.amountCents = requiredWholeNumber(json, "amount_cents");
    order.status = answers::requiredText(json, "status");
    order.maskedAlipayAccount = json::strictText(json, "masked_alipay_account");
    return order;
}

QString WithdrawalOrder::statusLabel() const
{
    if (status == QLatin1String("pending"))
        return QStringLiteral("待审核");
    if (status == QLatin1String("approved"))
        return QStringLiteral("已通过审核，等待打款");
    if (status == QLatin1String("rejected"))
        return QStringLiteral("审核未通过，金额已退回");
    if (status == QLatin1String("paid"))
        return QStringLiteral("已打款");
    if (status == QLatin1String("failed"))
        return QStringLiteral("打款失败，金额已退回");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("已取消，金额已退回");
    // Any status without a branch above, differing letter case included, reads as in progress.
    return QStringLiteral("处理中");
}

} // namespace zuvo
