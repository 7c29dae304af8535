#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>

namespace zuvo {

// The signed-in user's two balances ("/wallet/me"): earnings in cents, which
// can be withdrawn, and coins, which are spent on tips. Every field is read
// as a number truncated toward zero; a missing or null one is 0, any other
// kind of value fails the read.
struct WalletBalance
{
    Q_GADGET
    QML_VALUE_TYPE(walletBalance)
    Q_PROPERTY(qint64 availableCents MEMBER availableCents CONSTANT)
    Q_PROPERTY(qint64 frozenCents MEMBER frozenCents CONSTANT)
    Q_PROPERTY(qint64 coinBalance MEMBER coinBalance CONSTANT)
    Q_PROPERTY(qint64 totalIncomeCents MEMBER totalIncomeCents CONSTANT)
    Q_PROPERTY(qint64 refundDebtCoins MEMBER refundDebtCoins CONSTANT)

public:
    qint64 availableCents = 0; // withdrawable earnings
    qint64 frozenCents = 0; // held by withdrawal requests
    qint64 coinBalance = 0;
    qint64 totalIncomeCents = 0;
    qint64 refundDebtCoins = 0; // owed after a refund, taken from later recharges

    static WalletBalance fromJson(const boost::json::object &json);

    friend bool operator==(const WalletBalance &, const WalletBalance &) = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::WalletBalance)
