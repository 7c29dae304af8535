#include "core/wallet/wallet_transaction.h"

#include "core/models/json_reader.h"
#include "core/models/whole_text.h"

#include <QRegularExpression>

namespace zuvo {

namespace {

// An ISO 8601 date-time ("2024-03-03T09:05:00Z", "+08:00", a space for the
// "T", any number of fraction digits) in local time; without a zone the text
// is local time already. Invalid when the text is none of these.
QDateTime parseWalletTime(const QString &text)
{
    // Qt reads at most milliseconds and only "T"; servers write microseconds
    // and sometimes a space.
    static const WholeText iso(QStringLiteral(
        R"((\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?(Z|[+-]\d{2}(?::?\d{2})?)?)"));
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    QString normal = match.captured(1) + u'T' + match.captured(2);
    if (match.capturedLength(2) == 5)
        normal += QStringLiteral(":00");
    const QString fraction = match.captured(3);
    if (!fraction.isEmpty())
        normal += u'.' + fraction.left(3).leftJustified(3, u'0');
    normal += match.captured(4);
    const QDateTime time = QDateTime::fromString(normal, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

} // namespace

WalletTxType parseWalletTxType(const QString &value)
{
    if (value == QLatin1String("recharge"))
        return WalletTxType::recharge;
    if (value == QLatin1String("gift_spend"))
        return WalletTxType::giftSpend;
    if (value == QLatin1String("voice_income"))
        return WalletTxType::voiceIncome;
    if (value == QLatin1String("withdraw"))
        return WalletTxType::withdraw;
    if (value == QLatin1String("refund"))
        return WalletTxType::refund;
    return WalletTxType::unknown;
}

WalletTransaction WalletTransaction::fromJson(const boost::json::object &json, const QDateTime &now)
{
    WalletTransaction tx;
    tx.type = parseWalletTxType(json::convertedText(json, "type", QString()));
    tx.title = json::convertedText(json, "title", QString());
    tx.subtitle = json::convertedText(json, "subtitle");
    tx.amountCents = json::truncatedInteger(json, "amount_cents", 0);
    if (json::field(json, "coin_delta"))
        tx.coinDelta = json::truncatedInteger(json, "coin_delta", 0);
    tx.status = json::convertedText(json, "status", QStringLiteral("success"));
    const QDateTime created = parseWalletTime(json::convertedText(json, "created_at", QString()));
    tx.createdAt = created.isValid() ? created : now.toLocalTime();
    return tx;
}

} // namespace zuvo
