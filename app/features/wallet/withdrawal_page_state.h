#pragma once

#include "core/wallet/withdrawal_status.h"
#include "features/wallet/withdrawal_recent_model.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQuickItem;

namespace zuvo {

// The withdrawal page: the status on display, the block it decides (pending
// request, closed, real-name gate, request form), and the actions, which run
// one at a time under `busy`.
//
// Outcome of an action: a refusal (an answer below 500 other than 409) shows
// the service's "detail" or "请求失败，请重试" and reloads nothing; an unclear
// outcome (no answer, 409, 500 and above) reloads the status and shows the
// detail or "暂未收到操作结果，正在刷新申请状态。". Either way the request id
// stays, so that the same amount is sent again under the same id; any
// success forgets it and clears the amount.
class WithdrawalPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(Load load READ load NOTIFY statusChanged)
    Q_PROPERTY(Block block READ block NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // Pending block.
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY statusChanged)
    Q_PROPERTY(QString pendingNote READ pendingNote NOTIFY statusChanged)
    Q_PROPERTY(QString pendingAccount READ pendingAccount NOTIFY statusChanged) // empty: none
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY statusChanged)
    // Real-name gate.
    Q_PROPERTY(QString gateText READ gateText NOTIFY statusChanged)
    Q_PROPERTY(QString gateButton READ gateButton NOTIFY statusChanged)
    Q_PROPERTY(bool gateForWithdrawal READ gateForWithdrawal NOTIFY statusChanged)
    // Request form.
    Q_PROPERTY(QString availableText READ availableText NOTIFY statusChanged)
    Q_PROPERTY(QString minimumText READ minimumText NOTIFY statusChanged)
    Q_PROPERTY(bool requiresAccount READ requiresAccount NOTIFY statusChanged)
    Q_PROPERTY(QString accountText READ accountText NOTIFY statusChanged)
    // Not busy, enough earnings, and an account when one is required.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    // Recent requests.
    Q_PROPERTY(bool hasRecent READ hasRecent NOTIFY statusChanged)
    Q_PROPERTY(zuvo::WithdrawalRecentModel *recent READ recent CONSTANT)

public:
    enum class Load { Loading, Failed, Ready };
    Q_ENUM(Load)
    enum class Block { Pending, Closed, RealnameGate, Form };
    Q_ENUM(Block)

    explicit WithdrawalPageState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);

    Load load() const;
    Block block() const;
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    QString pendingTitle() const;
    QString pendingNote() const;
    QString pendingAccount() const;
    bool canCancel() const;
    QString gateText() const;
    QString gateButton() const;
    bool gateForWithdrawal() const;
    QString availableText() const;
    QString minimumText() const;
    bool requiresAccount() const;
    QString accountText() const;
    bool canSubmit() const;
    bool hasRecent() const;
    WithdrawalRecentModel *recent() const { return m_recent; }

    // The id the next request of `requestCents` carries; none until a first
    // submission.
    const std::optional<QString> &requestId() const { return m_requestId; }
    const std::optional<qint64> &requestCents() const { return m_requestCents; }

    // Reloads balance and bills, clears the error line and loads the status.
    Q_INVOKABLE void refresh();
    // Checks the amount text and requests the withdrawal.
    Q_INVOKABLE void submit(const QString &amountText);
    Q_INVOKABLE void cancelPending();
    // Asks for the payee account in a dialog and binds it.
    Q_INVOKABLE void bindAlipayAccount(QQuickItem *context);

    // "12.34" -> 1234: one to four digits, optionally a point and one or two
    // more, surrounding spaces ignored; anything else is none.
    static std::optional<qint64> parseCents(const QString &text);
    // A mobile number (1 and ten digits) or an e-mail address, trimmed.
    static bool isValidAlipayAccount(const QString &text);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void sessionChanged();
    void statusChanged();
    void busyChanged();
    void errorChanged();
    void canSubmitChanged();
    // An action succeeded: the amount field empties.
    void amountCleared();

private:
    using Action = std::function<QCoro::Task<void>(const WalletRepository &)>;

    void loadStatus();
    QCoro::Task<void> statusTask(int generation, WalletRepository repository);
    void update(Action action);
    QCoro::Task<void> updateTask(Action action);
    QCoro::Task<void> bindTask(QPointer<QQuickItem> context);
    void setBusy(bool busy);
    void setError(const QString &error);

    QPointer<AppState> m_session;
    bool m_complete = false;
    bool m_loading = true;
    int m_generation = 0;
    std::optional<WithdrawalStatus> m_status;
    WithdrawalRecentModel *m_recent;
    bool m_busy = false;
    QString m_error;
    std::optional<QString> m_requestId;
    std::optional<qint64> m_requestCents;
};

} // namespace zuvo
