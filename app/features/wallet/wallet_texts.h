#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The wallet's money texts for its views.
class WalletTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WalletTexts(QObject *parent = nullptr) : QObject(parent) { }

    // "¥1,234.50", or "1,234.50" without the symbol.
    Q_INVOKABLE static QString yuan(qint64 cents, bool withSymbol = true);
    // "600 币": the coins a recharge of that amount buys.
    Q_INVOKABLE static QString rechargeCoins(qint64 cents);
    // "余额 ¥12.34 · 1200 Nelu币" for the profile's wallet card.
    Q_INVOKABLE static QString entryBalance(qint64 availableCents, qint64 coins);
    // The refund debt note; empty without a debt.
    Q_INVOKABLE static QString refundDebt(qint64 coins);
    // Whether a payee account text is a mobile number or an e-mail address.
    Q_INVOKABLE static bool isAlipayAccount(const QString &text);
};

} // namespace zuvo
