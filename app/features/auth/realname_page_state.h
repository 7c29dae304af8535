#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The real-name form: checks the legal name and identity number here,
// refuses users under 18 without asking the server, then submits the pair.
// In the normal mode an accepted verification is remembered (masked name
// only) and shown instead of the form; the withdrawal mode always asks.
class RealnamePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(
        bool forWithdrawal READ forWithdrawal WRITE setForWithdrawal NOTIFY forWithdrawalChanged)
    Q_PROPERTY(QString title READ title NOTIFY forWithdrawalChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY forWithdrawalChanged)
    Q_PROPERTY(QString verifiedName READ verifiedName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit RealnamePageState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    bool forWithdrawal() const { return m_forWithdrawal; }
    void setForWithdrawal(bool forWithdrawal);

    QString title() const;
    QString notice() const;
    // The masked name of an earlier verification; empty in the withdrawal
    // mode and before one.
    QString verifiedName() const { return m_verifiedName; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    // Looks up an earlier verification (normal mode); call once the mode is
    // set.
    Q_INVOKABLE void load();
    Q_INVOKABLE void submit(const QString &name, const QString &idNumber);
    // Typing in a field clears the error line.
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void sessionChanged();
    void forWithdrawalChanged();
    void changed();
    // The server accepted the pair: the page says so and closes.
    void accepted();

private:
    void fail(const QString &text);
    static QCoro::Task<void> loadTask(QPointer<RealnamePageState> self);
    static QCoro::Task<void> submitTask(QPointer<RealnamePageState> self, QString name,
                                        QString idNumber);

    QPointer<AppState> m_session;
    bool m_forWithdrawal = false;
    QString m_verifiedName;
    bool m_busy = false;
    QString m_error;
};

} // namespace zuvo
