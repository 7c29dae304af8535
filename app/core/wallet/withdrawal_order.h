#pragma once

#include <QObject>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <string_view>

namespace zuvo {

// One withdrawal request. Its id, amount and status are required: a missing
// key, null or another JSON kind fails the read, and the amount must be
// written without a fraction.
struct WithdrawalOrder
{
    QString requestId;
    qint64 amountCents = 0;
    QString status;
    std::optional<QString> maskedAlipayAccount; // a text or null; another kind fails

    static WithdrawalOrder fromJson(const boost::json::object &json);

    // The status as the user reads it.
    QString statusLabel() const;
    bool isPending() const { return status == QLatin1String("pending"); }
    bool isApproved() const { return status == QLatin1String("approved"); }
};

// A whole JSON number the answer must hold: a fraction, another kind, null
// or no value fails with JsonTypeError.
qint64 requiredWholeNumber(const boost::json::object &json, std::string_view key);

} // namespace zuvo
