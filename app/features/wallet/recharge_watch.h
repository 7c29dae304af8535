#pragma once

#include "features/wallet/recharge_wait.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The payment wait behind the Alipay QR dialog: it polls the order and tells
// the dialog the outcome. Removing it does not stop the polling; its result
// is then dropped.
class RechargeWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by WalletPageState")
    // Empty while waiting; then why the wait ended without payment.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit RechargeWatch(QObject *parent = nullptr);

    QString message() const { return m_message; }

    void start(RechargeWaitTiming timing, QString orderId, WalletRepository repository);

signals:
    void paid();
    void messageChanged();

private:
    QCoro::Task<void> watch(RechargeWaitTiming timing, QString orderId,
                            WalletRepository repository);

    QString m_message;
};

} // namespace zuvo
