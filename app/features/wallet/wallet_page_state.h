#pragma once

#include "features/wallet/recharge_wait.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <exception>

class QQuickItem;

namespace zuvo {

// The wallet page's actions: pull to refresh, the recharge (sheet, order,
// Alipay QR dialog, the outcome's notice) and the terms link. What the page
// shows lives in the session's WalletController.
class WalletPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)

public:
    // The recharge amounts the sheet offers, in cents, and its first choice.
    static const QList<qint64> rechargeAmounts;
    static constexpr qint64 defaultRechargeCents = 6800;

    explicit WalletPageState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);

    // Reloads the balance and the bills.
    Q_INVOKABLE void refresh();
    // The recharge sheet; a chosen amount goes on to payWithAlipayQr.
    Q_INVOKABLE void showRechargeSheet(QQuickItem *context);
    // Orders the amount and shows its payment code until it is paid.
    Q_INVOKABLE void payWithAlipayQr(QQuickItem *context, qint64 cents);
    // "https://" + host + "/recharge/" in the browser.
    Q_INVOKABLE void openTerms() const;

    // The notice for an order that could not be created.
    static QString rechargeError(const std::exception_ptr &error);
    // Tests make waiting instant.
    void setWaitTiming(RechargeWaitTiming timing) { m_waitTiming = std::move(timing); }

signals:
    void sessionChanged();

private:
    QCoro::Task<void> rechargeSheetTask(QPointer<QQuickItem> context);
    QCoro::Task<void> payTask(QPointer<QQuickItem> context, qint64 cents);

    QPointer<AppState> m_session;
    RechargeWaitTiming m_waitTiming = RechargeWaitTiming::standard();
};

} // namespace zuvo
