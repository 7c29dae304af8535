#pragma once

#include "config/instance_config.h"
#include "core/api/zuvo_api_types.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;
class AuthState;

// What the sign-in page asks of the rest of the application. forAppState
// binds them to the session scope; tests script them.
struct LoginOperations
{
    // The host of the current instance configuration.
    std::function<QString()> currentHost;
    // Points the session scope at another instance.
    std::function<void(const InstanceConfig &)> setInstanceConfig;

    std::function<QCoro::Task<QrTicket>()> createQrTicket;
    std::function<QCoro::Task<boost::json::object>(QString ticket)> fetchQrStatus;

    // Sign-ins answer whether they succeeded; on failure the session's
    // state carries the text to show.
    std::function<QCoro::Task<bool>(QString host, boost::json::object session)> loginByQrSession;
    std::function<QCoro::Task<bool>(QString host, QString phone, QString code)> loginByPhone;
    std::function<QCoro::Task<bool>(QString host, QString account, QString password)> login;
    // None on success, else the text to show.
    std::function<QCoro::Task<std::optional<QString>>(QString phone)> sendSmsCode;

    static LoginOperations forAppState(AppState *appState);
};

// The sign-in page's state: the QR ticket's life (creation, countdown,
// status polling), the SMS code and password forms, and the texts the page
// shows. The page (LoginPage.qml) only lays these out.
//
// Every answer is checked against the ticket generation it was asked for,
// so an answer that arrives after a refresh, or after the page is gone,
// changes nothing; at most one status request per ticket is in flight.
class LoginPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(
        QString instanceText READ instanceText WRITE setInstanceText NOTIFY instanceTextChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

    Q_PROPERTY(bool smsMode READ smsMode NOTIFY smsModeChanged)
    Q_PROPERTY(bool passwordMode READ passwordMode WRITE setPasswordMode NOTIFY passwordModeChanged)
    Q_PROPERTY(bool showInstance READ showInstance WRITE setShowInstance NOTIFY showInstanceChanged)
    Q_PROPERTY(bool phoneValid READ phoneValid NOTIFY phoneValidChanged)
    Q_PROPERTY(int resendSeconds READ resendSeconds NOTIFY resendSecondsChanged)

    Q_PROPERTY(QString qrTicket READ qrTicket NOTIFY qrChanged)
    Q_PROPERTY(QrState qrState READ qrState NOTIFY qrChanged)
    Q_PROPERTY(QString qrMessage READ qrMessage NOTIFY qrChanged)
    Q_PROPERTY(int qrGeneration READ qrGeneration NOTIFY qrChanged)
    Q_PROPERTY(int qrSecondsLeft READ qrSecondsLeft NOTIFY qrChanged)
    Q_PROPERTY(QString pollingTicket READ pollingTicket NOTIFY qrChanged)

    // Texts and flags the page shows.
    Q_PROPERTY(QString headerHost READ headerHost NOTIFY instanceTextChanged)
    Q_PROPERTY(QString defaultHost READ defaultHost CONSTANT)
    Q_PROPERTY(QString qrPayload READ qrPayload NOTIFY qrChanged)
    Q_PROPERTY(QString qrInstruction READ qrInstruction NOTIFY qrChanged)
    Q_PROPERTY(QString qrOverlayTitle READ qrOverlayTitle NOTIFY qrChanged)
    Q_PROPERTY(QString qrOverlaySubtitle READ qrOverlaySubtitle NOTIFY qrChanged)
    Q_PROPERTY(QString qrOverlayButton READ qrOverlayButton NOTIFY qrChanged)
    Q_PROPERTY(QString sendCodeLabel READ sendCodeLabel NOTIFY resendSecondsChanged)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY canSendCodeChanged)
    Q_PROPERTY(QString legalRightsNotice READ legalRightsNotice CONSTANT)
    Q_PROPERTY(QString legalRegistrationNumber READ legalRegistrationNumber CONSTANT)

    // From the session's state: a sign-in is running; the text of the last
    // failed sign-in (empty when none).
    Q_PROPERTY(bool busy READ busy NOTIFY authChanged)
    Q_PROPERTY(QString authError READ authError NOTIFY authChanged)

public:
    // The QR ticket's life: being fetched, waiting for a scan, scanned and
    // waiting for the phone's confirmation, out of time, or failed.
    enum class QrState { Loading, Pending, Scanned, Expired, Error };
    Q_ENUM(QrState)

    // How often the timers tick. Tests stretch them and tick by hand.
    struct Timing
    {
        std::chrono::milliseconds countdown { 1000 };
        std::chrono::milliseconds poll { 2000 };
        std::chrono::milliseconds resend { 1000 };
    };

    static constexpr int defaultQrLifetimeSeconds = 300;
    static constexpr int smsResendSeconds = 60;

    explicit LoginPageState(QObject *parent = nullptr);
    ~LoginPageState() override;

    // The session scope to sign in to: its operations, and its session's
    // busy flag and error text. Without one, nothing is asked of anyone.
    AppState *session() const;
    void setSession(AppState *session);
    // In place of the session's operations; set before start().
    void setOperations(LoginOperations operations);
    void setTiming(Timing timing) { m_timing = timing; }
    // Follows the busy flag and the error text of the session's state.
    void setAuthState(const AuthState &state);

    // Takes the current host and fetches the first ticket. Once.
    Q_INVOKABLE void start();

    QString instanceText() const { return m_instanceText; }
    void setInstanceText(const QString &text);
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString account() const { return m_account; }
    void setAccount(const QString &account);
    QString password() const { return m_password; }
    void setPassword(const QString &password);

    bool smsMode() const { return m_smsMode; }
    bool passwordMode() const { return m_passwordMode; }
    void setPasswordMode(bool on);
    bool showInstance() const { return m_showInstance; }
    void setShowInstance(bool on);
    bool phoneValid() const { return m_phoneValid; }
    int resendSeconds() const { return m_resendSeconds; }

    QString qrTicket() const { return m_qrTicket; }
    QrState qrState() const { return m_qrState; }
    QString qrMessage() const { return m_qrMessage; }
    int qrGeneration() const { return m_qrGeneration; }
    int qrSecondsLeft() const { return m_qrSecondsLeft; }
    QString pollingTicket() const { return m_pollingTicket; }
    bool countdownRunning() const { return m_countdownTimer.isActive(); }
    bool pollRunning() const { return m_pollTimer.isActive(); }
    bool resendRunning() const { return m_resendTimer.isActive(); }

    QString headerHost() const;
    QString defaultHost() const;
    QString qrPayload() const;
    QString qrInstruction() const;
    QString qrOverlayTitle() const;
    QString qrOverlaySubtitle() const;
    QString qrOverlayButton() const;
    QString sendCodeLabel() const;
    bool canSendCode() const;
    QString legalRightsNotice() const;
    QString legalRegistrationNumber() const;

    bool busy() const { return m_busy; }
    QString authError() const { return m_authError; }

    // The buttons of the page.
    Q_INVOKABLE void refreshQrTicket();
    Q_INVOKABLE void showSmsSection();
    Q_INVOKABLE void showQrSection();
    Q_INVOKABLE void togglePasswordMode() { setPasswordMode(!m_passwordMode); }
    Q_INVOKABLE void toggleShowInstance() { setShowInstance(!m_showInstance); }
    Q_INVOKABLE void sendCode();
    // The submit button: the password form in password mode, else the SMS form.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void smsSubmit();
    Q_INVOKABLE void passwordSubmit();

    // One tick of each timer (run by the timers; public for tests).
    void countdownTick();
    void pollTick();
    void resendTick();

    // The text shown for a failed ticket request.
    static QString qrFailureMessage(std::exception_ptr failure);
    static bool isMobileNumber(const QString &text);
    static bool isSmsCode(const QString &text);

signals:
    void sessionChanged();
    void instanceTextChanged();
    void phoneChanged();
    void codeChanged();
    void accountChanged();
    void passwordChanged();
    void smsModeChanged();
    void passwordModeChanged();
    void showInstanceChanged();
    void phoneValidChanged();
    void resendSecondsChanged();
    void canSendCodeChanged();
    void qrChanged();
    void authChanged();
    // A notice for the snack bar (4 s, text alone).
    void notice(const QString &text);

private:
    QCoro::Task<void> refreshTask();
    QCoro::Task<void> pollTask(QString ticket);
    QCoro::Task<void> sendCodeTask();
    QCoro::Task<void> signInTask(bool byPhone, QString host, QString first, QString second);

    void stopQrTimers();
    void setQrState(QrState state);
    void setResendSeconds(int seconds);
    void updateCanSendCode();
    bool qrActive() const;
    QString trimmedHost() const { return m_instanceText.trimmed(); }

    QPointer<AppState> m_session;
    QMetaObject::Connection m_authConnection;
    LoginOperations m_operations;
    Timing m_timing;
    bool m_started = false;

    QString m_instanceText;
    QString m_phone;
    QString m_code;
    QString m_account;
    QString m_password;
    bool m_smsMode = false;
    bool m_passwordMode = false;
    bool m_showInstance = false;
    bool m_phoneValid = false;
    int m_resendSeconds = 0;

    QString m_qrTicket;
    QrState m_qrState = QrState::Loading;
    QString m_qrMessage;
    int m_qrGeneration = 0;
    QString m_pollingTicket;
    int m_qrSecondsLeft = 0;
    QString m_pollTimerTicket; // the ticket the running poll timer asks about
    QTimer m_pollTimer;
    QTimer m_countdownTimer;
    QTimer m_resendTimer;

    bool m_busy = false;
    // The fields sent the sign-in under way or last ended; its error shows
    // under them.
    bool m_formSignIn = false;
    QString m_authError;
    bool m_canSendCode = false;
};

} // namespace zuvo
