#pragma once

#include <QDateTime>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// The kind of a bill; anything the client does not know is `unknown`.
enum class WalletTxType { recharge, giftSpend, voiceIncome, withdraw, refund, unknown };

// The wire value compared exactly, letter case included.
WalletTxType parseWalletTxType(const QString &value);

// One bill of the wallet ("/wallet/transactions"). Texts are read in their
// text form whatever the JSON kind; the amounts as numbers truncated toward
// zero (another kind fails the read).
struct WalletTransaction
{
    WalletTxType type = WalletTxType::unknown;
    QString title;
    std::optional<QString> subtitle;
    qint64 amountCents = 0;
    std::optional<qint64> coinDelta;
    QString status = QStringLiteral("success"); // "pending" shows as in progress
    QDateTime createdAt; // local time

    // A missing or unreadable "created_at" takes `now`, the time of reading.
    static WalletTransaction fromJson(const boost::json::object &json,
                                      const QDateTime &now = QDateTime::currentDateTime());

    bool isPending() const { return status == QLatin1String("pending"); }
};

} // namespace zuvo
