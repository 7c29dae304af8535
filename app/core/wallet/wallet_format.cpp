#include "core/wallet/wallet_format.h"

namespace zuvo {

namespace {

// "1234567" -> "1,234,567".
QString groupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

QString formatYuan(qint64 cents, bool withSymbol)
{
    // Unsigned, so that the smallest 64-bit amount has a magnitude too.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    QString text;
    if (cents < 0)
        text += u'-';
    if (withSymbol)
        text += u'¥';
    text += groupThousands(QString::number(magnitude / 100));
    text += u'.';
    text += QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return text;
}

QString formatSignedYuan(qint64 cents)
{
    return cents >= 0 ? u'+' + formatYuan(cents) : formatYuan(cents);
}

QString formatTxTime(const QDateTime &time, const QDateTime &now)
{
    const QDateTime local = time.toLocalTime();
    // Calendar days, not 24-hour spans: a day with a clock change is 23 or
    // 25 hours long and would otherwise count as today.
    const qint64 days = local.date().daysTo(now.toLocalTime().date());
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (days == 0)
        return QStringLiteral("今天 ") + clock;
    if (days == 1)
        return QStringLiteral("昨天 ") + clock;
    return local.toString(QStringLiteral("MM-dd")) + u' ' + clock;
}

qint64 coinsForCents(qint64 amountCents)
{
    if (amountCents < 0)
        throw WalletRangeError(QStringLiteral("amountCents"), QStringLiteral("充值金额不能为负数"));
    return amountCents;
}

} // namespace zuvo
