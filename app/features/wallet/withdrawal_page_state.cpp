/*
 * Drives the withdrawal page from a loaded status: statusTask fetches it, and the getters compute
 * block, texts and flags from it on each read. Submitting, cancelling and binding an account pass
 * through update, which marks the page busy and runs the request in updateTask. A success or an
 * unclear answer then loads the status again. The coroutines hold a QPointer to the page, since it
 * may be destroyed while they are suspended.
 */
#include "features/wallet/withdrawal_page_state.h"

#include "core/api/http_error.h"
#include "core/api/zuvo_answers.h"
#include "core/models/whole_text.h"
#include "core/wallet/request_id.h"
#include "core/wallet/wallet_format.h"
#include "core/widgets/dialog_runner.h"
#include "state/fire_and_forget.h"

#include <QQuickItem>

namespace zuvo {

namespace {

const QString logPrefix = QStringLiteral("[withdrawal] ");

} // namespace

WithdrawalPageState::WithdrawalPageState(QObject *parent)
    : QObject(parent), m_recent(new WithdrawalRecentModel(this))
{
    // canSubmit depends on the status and on the busy flag, so both signals are passed on; without
    // this a binding to it would keep an old value.
    connect(this, &WithdrawalPageState::statusChanged, this,
            &WithdrawalPageState::canSubmitChanged);
    connect(this, &WithdrawalPageState::busyChanged, this, &WithdrawalPageState::canSubmitChanged);
}

void WithdrawalPageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
    // Before completion the session is just stored, and componentComplete starts the load.
    if (m_complete)
        loadStatus();
}

void WithdrawalPageState::componentComplete()
{
    m_complete = true;
    loadStatus(); // no invalidation at the start
}

WithdrawalPageState::Load WithdrawalPageState::load() const
{
    // Loading wins over a status still held from before, so a reload reports Loading while the
    // getters keep answering from the earlier m_status.
    if (m_loading)
        return Load::Loading;
    return m_status ? Load::Ready : Load::Failed;
}

// The order of the checks decides. A pending request shows even when withdrawals are disabled, and
// the gate appears only when they are enabled. A verified user still meets the gate if an account
// is required and withdrawalIdentityReady is false.
WithdrawalPageState::Block WithdrawalPageState::block() const
{
    if (!m_status)
        return Block::Closed;
    const WithdrawalStatus &status = *m_status;
    if (status.pending)
        return Block::Pending;
    if (!status.enabled)
        return Block::Closed;
    if (!status.verified || (status.requiresAlipayAccount && !status.withdrawalIdentityReady))
        return Block::RealnameGate;
    return Block::Form;
}

QString WithdrawalPageState::pendingTitle() const
{
    if (!m_status || !m_status->pending)
        return {};
    const WithdrawalOrder &pending = *m_status->pending;
    return pending.statusLabel() + QStringLiteral(" · ") + formatYuan(pending.amountCents);
}

QString WithdrawalPageState::pendingNote() const
{
    if (!m_status || !m_status->pending)
        return {};
    return m_status->pending->isApproved()
        ? QStringLiteral("审核已通过，到账前申请金额继续冻结。")
        : QStringLiteral("申请金额已冻结。取消申请后将退回可用收益。");
}

QString WithdrawalPageState::pendingAccount() const
{
    if (!m_status || !m_status->pending || !m_status->pending->maskedAlipayAccount)
        return {};
    return QStringLiteral("收款支付宝账号 ") + *m_status->pending->maskedAlipayAccount;
}

bool WithdrawalPageState::canCancel() const
{
    // Filling the pending field is not enough; the order itself must also report isPending().
    return m_status && m_status->pending && m_status->pending->isPending();
}

QString WithdrawalPageState::gateText() const
{
    return requiresAccount() ? QStringLiteral("请先完成提现实名核验，再绑定支付宝收款账号。")
                             : QStringLiteral("申请提现前需完成实名认证。");
}

QString WithdrawalPageState::gateButton() const
{
    return requiresAccount() ? QStringLiteral("去核验") : QStringLiteral("去实名认证");
}

bool WithdrawalPageState::gateForWithdrawal() const
{
    return requiresAccount();
}

QString WithdrawalPageState::availableText() const
{
    return m_status ? QStringLiteral("可提现收益 ") + formatYuan(m_status->availableCents)
                    : QString();
}

QString WithdrawalPageState::minimumText() const
{
    return m_status ? QStringLiteral("单笔最低 ") + formatYuan(m_status->minCents) : QString();
}

bool WithdrawalPageState::requiresAccount() const
{
    return m_status && m_status->requiresAlipayAccount;
}

QString WithdrawalPageState::accountText() const
{
    if (!m_status)
        return {};
    return m_status->maskedAlipayAccount.value_or(QStringLiteral("请绑定与本人实名一致的账号"));
}

bool WithdrawalPageState::canSubmit() const
{
    if (m_busy || !m_status)
        return false;
    // No typed amount is considered here; submit tests that. With a minimum of 1000 cents, 999
    // available gives false, while 1000 passes if any required account is bound.
    return m_status->availableCents >= m_status->minCents
        && (!m_status->requiresAlipayAccount || m_status->maskedAlipayAccount);
}

bool WithdrawalPageState::hasRecent() const
{
    return m_status && !m_status->recent.isEmpty();
}

std::optional<qint64> WithdrawalPageState::parseCents(const QString &text)
{
    static const WholeText amount(QStringLiteral(R"((\d{1,4})(?:\.(\d{1,2}))?)"));
    const QRegularExpressionMatch match = amount.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 yuan = match.captured(1).toLongLong();
    // Padding on the right turns the "5" of "12.5" into "50", so the result is 1250 and not 1205.
    // Without a fraction the capture is empty and becomes "00".
    const qint64 fen = match.captured(2).leftJustified(2, u'0').toLongLong();
    return yuan * 100 + fen;
}

bool WithdrawalPageState::isValidAlipayAccount(const QString &text)
{
    static const WholeText mobile(QStringLiteral(R"(1[0-9]{10})"));
    // \s as every Unicode white space (U+3000 included), not ASCII only.
    static const WholeText email(QStringLiteral(R"([^\s@]+@[^\s@]+\.[^\s@]+)"),
                                 QRegularExpression::UseUnicodePropertiesOption);
    const QString account = text.trimmed();
    return mobile.matches(account) || email.matches(account);
}

void WithdrawalPageState::refresh()
{
    if (!m_session)
        return;
    m_session->wallet()->invalidateBalance();
    m_session->wallet()->invalidateTransactions();
    setError({});
    loadStatus();
}

void WithdrawalPageState::loadStatus()
{
    if (!m_session)
        return;
    m_loading = true;
    emit statusChanged();
    // Raising the counter here makes a load that is still under way outdated at once.
    fireAndForget(statusTask(++m_generation, m_session->wallet()->repository()), logPrefix);
}

// Loads may overlap. If load 1 answers after load 2 began, generation 1 differs from m_generation
// 2 and the answer is dropped, leaving m_loading for load 2 to clear. When the latest load fails,
// m_status becomes none, so old figures do not stay on display.
QCoro::Task<void> WithdrawalPageState::statusTask(int generation, WalletRepository repository)
{
    QPointer<WithdrawalPageState> self(this);
    std::optional<WithdrawalStatus> status;
    try {
        status = co_await repository.fetchWithdrawalStatus();
    } catch (...) {
        // An unreadable status counts as a failed load.
    }
    // Only the latest load is on display.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_status = std::move(status);
    QList<WithdrawalOrder> recent;
    if (m_status) {
        // Without a pending request this is empty and differs from every id, so all recent orders
        // are kept.
        const std::optional<QString> pendingId = m_status->pending
            ? std::optional<QString>(m_status->pending->requestId)
            : std::nullopt;
        for (const WithdrawalOrder &order : std::as_const(m_status->recent)) {
            if (order.requestId != pendingId)
                recent.append(order);
        }
    }
    m_recent->setOrders(std::move(recent));
    emit statusChanged();
}

void WithdrawalPageState::submit(const QString &amountText)
{
    if (m_busy || !m_status)
        return;
    const std::optional<qint64> cents = parseCents(amountText);
    // Both bounds are inclusive, and the upper one is the smaller of limit and earnings: with a
    // maximum of 50000 and 3000 available, "30" passes and "30.01" is refused.
    if (!cents || *cents < m_status->minCents
        || *cents > qMin(m_status->maxCents, m_status->availableCents)) {
        setError(QStringLiteral("请输入符合限额的提现金额"));
        return;
    }
    // A new id is made for the first request, for a changed amount and after a success has cleared
    // the old one.
    if (!m_requestId || m_requestCents != cents) {
        m_requestId = newRequestId();
        m_requestCents = cents;
    }
    update([cents = *cents, id = *m_requestId](const WalletRepository &repository) {
        return repository.requestWithdrawal(cents, id);
    });
}

void WithdrawalPageState::cancelPending()
{
    if (m_busy || !canCancel())
        return;
    update([id = m_status->pending->requestId](const WalletRepository &repository) {
        return repository.cancelWithdrawal(id);
    });
}

void WithdrawalPageState::bindAlipayAccount(QQuickItem *context)
{
    if (!m_busy)
        fireAndForget(bindTask(context), logPrefix);
}

QCoro::Task<void> WithdrawalPageState::bindTask(QPointer<QQuickItem> context)
{
    QPointer<WithdrawalPageState> self(this);
    // A result that is not a string ends the task without a request. The QPointer parameter tells
    // whether the item was destroyed while the dialog was open.
    const QVariant account = co_await execDialog(
        context, QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/wallet/AlipayAccountDialog.qml")),
        {});
    // The dialog may have stayed open while another action began.
    if (!self || !context || account.typeId() != QMetaType::QString || m_busy)
        co_return;
    update([text = account.toString().trimmed()](const WalletRepository &repository) {
        return repository.bindWithdrawalAlipayAccount(text);
    });
}

// Callers test m_busy first; setting it before the task starts keeps a second action out until
// updateTask clears it.
void WithdrawalPageState::update(Action action)
{
    if (!m_session)
        return;
    setBusy(true);
    setError({});
    fireAndForget(updateTask(std::move(action)), logPrefix);
}

QCoro::Task<void> WithdrawalPageState::updateTask(Action action)
{
    QPointer<WithdrawalPageState> self(this);
    // A local, because the action gets the repository by reference and may use it until the
    // awaited task ends.
    const WalletRepository repository = m_session->wallet()->repository();
    std::optional<HttpError> failure;
    bool done = false;
    try {
        co_await action(repository);
        done = true;
    } catch (const HttpError &error) {
        failure = error;
    } catch (...) {
        // Not an outcome of the service: logged, never shown.
        if (self)
            setBusy(false);
        throw;
    }
    if (!self)
        co_return;
    if (done) {
        m_requestId.reset();
        m_requestCents.reset();
        emit amountCleared();
        refresh();
    } else {
        const std::optional<QString> detail = answers::detailText(*failure);
        const int status = failure->statusCode().value_or(0);
        if (failure->response() && status != 409 && status < 500) {
            setError(detail.value_or(QStringLiteral("请求失败，请重试")));
        } else {
            // refresh clears the error line, so the text has to be set after it or it would vanish
            // at once.
            refresh();
            setError(detail.value_or(QStringLiteral("暂未收到操作结果，正在刷新申请状态。")));
        }
    }
    setBusy(false);
}

void WithdrawalPageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void WithdrawalPageState::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace zuvo
