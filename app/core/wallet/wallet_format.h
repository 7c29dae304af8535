#pragma once

#include <QDateTime>
#include <QString>
#include <stdexcept>

// Money and time as the wallet screens write them. Money is an integer
// number of cents (fen); 1 yuan = 100 cents = 100 coins.
namespace zuvo {

// "¥1,234,567.89"; a negative amount puts "-" before the currency sign.
QString formatYuan(qint64 cents, bool withSymbol = true);
// "+" before zero and positive amounts, "-" before negative ones.
QString formatSignedYuan(qint64 cents);
// "今天 09:05", "昨天 23:59", else "03-01 08:00" (also for a future day);
// days are counted in local calendar days from `now`.
QString formatTxTime(const QDateTime &time, const QDateTime &now = QDateTime::currentDateTime());
// The coins a recharge of that amount buys; a negative amount throws
// WalletRangeError.
qint64 coinsForCents(qint64 amountCents);

// A value out of its allowed range, with the value's name and the text to
// show.
class WalletRangeError : public std::range_error
{
public:
    WalletRangeError(QString name, QString message)
        : std::range_error(message.toStdString()),
          m_name(std::move(name)),
          m_message(std::move(message))
    { }
    const QString &name() const { return m_name; }
    const QString &message() const { return m_message; }

private:
    QString m_name;
    QString m_message;
};

} // namespace zuvo
