/*
 * Runs the form in two steps: submit checks the input on the spot, then submitTask asks the server
 * and reports back through changed and accepted. load stands apart from these and only fills in an
 * earlier masked name. Both tasks are static and hold the page by QPointer, so a request may
 * outlast the page; after an await they test the pointer before touching its members. The busy
 * flag keeps submissions to one at a time.
 */
#include "features/auth/realname_page_state.h"

#include "core/api/api_not_open_exception.h"
#include "core/api/stoat_client.h"
#include "features/auth/id_card.h"
#include "features/auth/realname_store.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>

namespace zuvo {

RealnamePageState::RealnamePageState(QObject *parent) : QObject(parent) { }

AppState *RealnamePageState::session() const
{
    return m_session;
}

void RealnamePageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void RealnamePageState::setForWithdrawal(bool forWithdrawal)
{
    if (m_forWithdrawal == forWithdrawal)
        return;
    m_forWithdrawal = forWithdrawal;
    Q_EMIT forWithdrawalChanged();
}

QString RealnamePageState::title() const
{
    return m_forWithdrawal ? QStringLiteral("提现实名核验") : QStringLiteral("实名认证");
}

QString RealnamePageState::notice() const
{
    return m_forWithdrawal
        ? QStringLiteral(
            "身份证号用于身份核验。核验通过后，姓名将加密保存，并在提现打款时用于支付宝收款核对。")
        : QStringLiteral(
            "依据国家规定，使用接单、充值等功能前需完成实名认证。信息仅用于身份核验。");
}

void RealnamePageState::load()
{
    if (m_session && !m_forWithdrawal)
        loadTask(this);
}

QCoro::Task<void> RealnamePageState::loadTask(QPointer<RealnamePageState> self)
{
    std::optional<QString> name;
    try {
        // The page is sure to exist up to this first await, because load passes itself in and the
        // task starts running at once.
        name = co_await realname_store::verifiedName(self->m_session->storage());
    } catch (...) {
        co_return; // an unreadable store shows the form
    }
    if (!self || !name)
        co_return;
    self->m_verifiedName = *name;
    Q_EMIT self->changed();
}

void RealnamePageState::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    Q_EMIT changed();
}

void RealnamePageState::fail(const QString &text)
{
    m_error = text;
    Q_EMIT changed();
}

void RealnamePageState::submit(const QString &name, const QString &idNumber)
{
    if (m_busy || !m_session)
        return;
    const QString trimmedName = name.trimmed();
    const QString number = idNumber.trimmed().toUpper();
    // Counted in whole characters: one beyond the basic plane takes two UTF-16 units but counts
    // once here.
    const qsizetype nameLength = trimmedName.toUcs4().size();
    if (nameLength < 2 || nameLength > 20)
        return fail(QStringLiteral("请输入真实姓名"));
    if (const std::optional<QString> invalid = id_card::validate(number))
        return fail(*invalid);
    // An age that cannot be worked out counts as 0 and is refused like a minor's.
    if (id_card::age(number).value_or(0) < 18)
        return fail(QStringLiteral("未满 18 周岁，将进入青少年模式（功能受限）"));

    m_error.clear();
    // Set before the task starts, so a second tap returns at the top of submit until submitTask
    // clears it.
    m_busy = true;
    Q_EMIT changed();
    submitTask(this, trimmedName, number);
}

QCoro::Task<void> RealnamePageState::submitTask(QPointer<RealnamePageState> self, QString name,
                                                QString idNumber)
{
    // What the request needs is read before the first await. The page may be gone afterwards, and
    // the storage is still needed then to save the name.
    AppState *session = self->m_session;
    const bool forWithdrawal = self->m_forWithdrawal;
    const SafeStorage storage = session->storage();
    QString failure;
    try {
        const std::optional<QString> refusal
            = co_await session->stoatClient()->submitRealname(name, idNumber, forWithdrawal);
        if (refusal) {
            failure = *refusal;
        } else {
            // Remembered even when the page was closed meanwhile.
            if (!forWithdrawal)
                co_await realname_store::save(storage, name);
            if (!self)
                co_return;
            // Busy ends before accepted is emitted, so a handler that closes the page finds it
            // idle. The page is not touched after that signal.
            self->m_busy = false;
            Q_EMIT self->changed();
            Q_EMIT self->accepted();
            co_return;
        }
    } catch (const ApiNotOpenException &) {
        failure = QStringLiteral("该功能服务即将开放，敬请期待");
    } catch (...) {
        failure = QStringLiteral("提交失败，请稍后重试");
    }
    if (!self)
        co_return;
    // No signal of its own is needed: fail emits changed, which covers busy and the error
    // together.
    self->m_busy = false;
    self->fail(failure);
}

} // namespace zuvo
