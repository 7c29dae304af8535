/*
 * Builds the wallet's display strings, leaving money formatting to formatYuan and the account
 * check to WithdrawalPageState, so both places accept the same accounts.
 */
#include "features/wallet/wallet_texts.h"

#include "core/wallet/wallet_format.h"
#include "features/wallet/withdrawal_page_state.h"

namespace zuvo {

QString WalletTexts::yuan(qint64 cents, bool withSymbol)
{
    return formatYuan(cents, withSymbol);
}

QString WalletTexts::rechargeCoins(qint64 cents)
{
    // A negative amount counts as zero before the conversion to coins.
    return QString::number(coinsForCents(qMax<qint64>(cents, 0))) + QStringLiteral(" 币");
}

QString WalletTexts::entryBalance(qint64 availableCents, qint64 coins)
{
    return QStringLiteral("余额 ") + formatYuan(availableCents) + QStringLiteral(" · ")
        + QString::number(coins) + QStringLiteral(" Nelu币");
}

QString WalletTexts::refundDebt(qint64 coins)
{
    // A zero or negative count gives an empty text.
    if (coins <= 0)
        return {};
    return QStringLiteral("退款待抵扣 %1 Nelu币，后续充值将优先抵扣。").arg(coins);
}

bool WalletTexts::isAlipayAccount(const QString &text)
{
    return WithdrawalPageState::isValidAlipayAccount(text);
}

} // namespace zuvo
