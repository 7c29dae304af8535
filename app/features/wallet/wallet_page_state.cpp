/*
 * Carries a recharge from the choice of an amount to the success notice. showRechargeSheet passes
 * the chosen amount to payWithAlipayQr, whose task creates the order, starts a RechargeWatch on it
 * and shows the payment code until the dialog closes. A confirmed payment then goes through
 * refresh, which invalidates the wallet data in the session. The tasks outlive the calls that
 * start them, so they check the page and the context item again after waiting.
 */
#include "features/wallet/wallet_page_state.h"

#include "core/api/http_error.h"
#include "core/api/zuvo_answers.h"
#include "core/platform/web_address.h"
#include "core/widgets/dialog_runner.h"
#include "core/widgets/ios_sheet.h"
#include "core/widgets/snack_bar.h"
#include "features/wallet/recharge_watch.h"
#include "state/fire_and_forget.h"

#include <QDesktopServices>
#include <QQuickItem>

namespace zuvo {

namespace {

const QString logPrefix = QStringLiteral("[wallet] ");

} // namespace

const QList<qint64> WalletPageState::rechargeAmounts { 600, 3000, 6800, 12800, 32800, 64800 };

WalletPageState::WalletPageState(QObject *parent) : QObject(parent) { }

void WalletPageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void WalletPageState::refresh()
{
    if (!m_session)
        return;
    m_session->wallet()->invalidateBalance();
    m_session->wallet()->invalidateTransactions();
}

void WalletPageState::showRechargeSheet(QQuickItem *context)
{
    fireAndForget(rechargeSheetTask(context), logPrefix);
}

void WalletPageState::payWithAlipayQr(QQuickItem *context, qint64 cents)
{
    // payTask uses m_session without a check of its own and relies on this one.
    if (m_session)
        fireAndForget(payTask(context, cents), logPrefix);
}

void WalletPageState::openTerms() const
{
    if (!m_session)
        return;
    const QUrl terms
        = httpsPageUrl(m_session->instanceConfig().host(), QStringLiteral("/recharge/"));
    if (terms.isValid())
        QDesktopServices::openUrl(terms);
}

// The service's own wording wins, then the fixed text for a 503; other failures, including those
// that are not HttpError, fall through to the general text.
QString WalletPageState::rechargeError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        if (const std::optional<QString> detail = answers::detailText(httpError))
            return *detail;
        if (httpError.statusCode() == 503)
            return QStringLiteral("支付宝充值暂未开放");
    } catch (...) { }
    return QStringLiteral("下单失败，请检查网络后重试");
}

QCoro::Task<void> WalletPageState::rechargeSheetTask(QPointer<QQuickItem> context)
{
    QPointer<WalletPageState> self(this);
    QVariantMap properties;
    QVariantList amounts;
    for (const qint64 cents : rechargeAmounts)
        amounts.append(cents);
    properties.insert(QStringLiteral("amounts"), amounts);
    properties.insert(QStringLiteral("selectedCents"), defaultRechargeCents);
    const QVariant chosen = co_await showIosSheet(
        context, QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/wallet/RechargeSheet.qml")),
        std::move(properties), 420.0);
    bool isAmount = false;
    const qint64 cents = chosen.toLongLong(&isAmount);
    // A sheet closed without a choice gives no number, and then no order is created.
    if (self && context && chosen.isValid() && isAmount)
        payWithAlipayQr(context, cents);
}

QCoro::Task<void> WalletPageState::payTask(QPointer<QQuickItem> context, qint64 cents)
{
    QPointer<WalletPageState> self(this);
    // Taken before the first wait and kept in the coroutine, so the later steps do not need
    // m_session for it.
    const WalletRepository repository = m_session->wallet()->repository();
    std::optional<RechargeOrder> order;
    std::exception_ptr failure;
    try {
        order = co_await repository.createRechargeOrder(cents, RechargeChannel::alipayQr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !context)
        co_return;
    SnackBar *bar = SnackBar::of(this);
    if (failure) {
        if (bar)
            bar->show(rechargeError(failure));
        co_return;
    }
    // An order without a code cannot be paid here, so it ends before a watch is started.
    if (!order->qrCode || order->qrCode->isEmpty()) {
        if (bar)
            bar->show(QStringLiteral("下单失败，请稍后重试"));
        co_return;
    }

    // The watch polls on after an early close; its answer is then dropped.
    auto *watch = new RechargeWatch(this);
    // Polling starts before the dialog opens, and the dialog gets the watch as a property to
    // follow its outcome.
    watch->start(m_waitTiming, order->orderId, repository);
    QVariantMap properties;
    properties.insert(QStringLiteral("qrCode"), *order->qrCode);
    properties.insert(QStringLiteral("amountCents"), order->amountCents);
    properties.insert(QStringLiteral("coins"), order->coins);
    properties.insert(QStringLiteral("watch"), QVariant::fromValue<QObject *>(watch));
    const QVariant paid = co_await execDialog(
        context, QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/wallet/AlipayQrDialog.qml")),
        std::move(properties));
    if (!self)
        co_return;
    // Reached however the dialog ended. If the page is gone, the watch has gone with it as its
    // child, hence the check of self first.
    watch->deleteLater();
    // A dialog closed early does not answer true, so there is no refresh and no success notice,
    // even if the payment goes through later.
    if (paid != QVariant(true) || !context || !m_session)
        co_return;
    refresh();
    if (SnackBar *shown = SnackBar::of(this))
        shown->show(QStringLiteral("充值成功，%1 Nelu币已到账").arg(order->coins));
}

} // namespace zuvo
