/*
 * Runs the sign-in page: a QR ticket with its timers, and the SMS and password forms.
 * refreshTask() obtains a ticket and starts the countdown and poll timers; pollTask() turns status
 * answers into QR states and, on confirmation, signs in with the session it received. The forms
 * check their input and go through signInTask(), whose outcome comes back through setAuthState().
 * Coroutines work on copies of the callbacks and, before touching the page after a wait, check
 * that it still exists; the QR ones also compare m_qrGeneration.
 */
#include "features/auth/login_page_state.h"

#include "config/built_in_settings.h"
#include "core/api/http_error.h"
#include "core/models/json_reader.h"
#include "core/models/whole_text.h"
#include "state/app_state.h"
#include "state/auth_state.h"

#include <QRegularExpression>
#include <stdexcept>

namespace zuvo {

namespace {

using QrState = LoginPageState::QrState;

// A ticket answer without a ticket or with a lifetime that is already over.
class MalformedTicket : public std::runtime_error
{
public:
    MalformedTicket() : std::runtime_error("malformed QR ticket answer") { }
};

// Whole-text matches; digits are ASCII digits only.
bool matchesWhole(const QString &text, const QString &pattern)
{
    return WholeText(pattern).matches(text);
}

} // namespace

LoginPageState::LoginPageState(QObject *parent)
    : QObject(parent), m_instanceText(settings::defaultHost())
{
    // Qt's default coarse timers may fire up to five percent early, which would let the counts run
    // ahead of real time.
    for (QTimer *timer : { &m_countdownTimer, &m_pollTimer, &m_resendTimer })
        timer->setTimerType(Qt::PreciseTimer); // never before the promised wait
    connect(&m_countdownTimer, &QTimer::timeout, this, &LoginPageState::countdownTick);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoginPageState::pollTick);
    connect(&m_resendTimer, &QTimer::timeout, this, &LoginPageState::resendTick);
}

LoginPageState::~LoginPageState()
{
    // Answers still in flight belong to an older generation from now on.
    ++m_qrGeneration;
    stopQrTimers();
    m_resendTimer.stop();
}

void LoginPageState::setOperations(LoginOperations operations)
{
    m_operations = std::move(operations);
}

AppState *LoginPageState::session() const
{
    return m_session;
}

void LoginPageState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    disconnect(m_authConnection);
    m_session = session;
    // This replaces the whole set, so operations given through setOperations() before this call
    // are lost.
    m_operations = session ? LoginOperations::forAppState(session) : LoginOperations();
    if (session && session->auth()) {
        AuthController *auth = session->auth();
        // The current state is taken over at once, since stateChanged only reports later changes.
        setAuthState(auth->state());
        m_authConnection = connect(auth, &AuthController::stateChanged, this,
                                   [this, auth] { setAuthState(auth->state()); });
    }
    emit sessionChanged();
}

void LoginPageState::setAuthState(const AuthState &state)
{
    // Under the fields only the outcome of what they sent: a QR sign-in
    // reports through the QR card, and a page that sent nothing yet shows
    // no error left from before.
    const QString error = m_formSignIn ? state.error().value_or(QString()) : QString();
    if (m_busy == state.busy() && m_authError == error)
        return;
    m_busy = state.busy();
    m_authError = error;
    emit authChanged();
    updateCanSendCode();
}

void LoginPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Without the callback the field keeps the default host from the constructor.
    if (m_operations.currentHost)
        setInstanceText(m_operations.currentHost());
    refreshQrTicket();
}

void LoginPageState::setInstanceText(const QString &text)
{
    if (m_instanceText == text)
        return;
    m_instanceText = text;
    emit instanceTextChanged();
}

void LoginPageState::setPhone(const QString &phone)
{
    if (m_phone == phone)
        return;
    m_phone = phone;
    emit phoneChanged();
    // Validity is judged on the trimmed text while the field keeps what was typed, so the senders
    // trim again.
    const bool valid = isMobileNumber(phone.trimmed());
    if (valid != m_phoneValid) {
        m_phoneValid = valid;
        emit phoneValidChanged();
        updateCanSendCode();
    }
}

void LoginPageState::setCode(const QString &code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit codeChanged();
}

void LoginPageState::setAccount(const QString &account)
{
    if (m_account == account)
        return;
    m_account = account;
    emit accountChanged();
}

void LoginPageState::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
}

void LoginPageState::setPasswordMode(bool on)
{
    if (m_passwordMode == on)
        return;
    m_passwordMode = on;
    emit passwordModeChanged();
}

void LoginPageState::setShowInstance(bool on)
{
    if (m_showInstance == on)
        return;
    m_showInstance = on;
    emit showInstanceChanged();
}

QString LoginPageState::headerHost() const
{
    // The host the sign-in goes to, whether or not the host field is shown.
    return InstanceConfig::parse(m_instanceText, settings::defaultHost()).host();
}

QString LoginPageState::defaultHost() const
{
    return settings::defaultHost();
}

QString LoginPageState::qrPayload() const
{
    if (m_qrTicket.isEmpty())
        return {};
    return QStringLiteral("zuvo://qr-login?ticket=") + m_qrTicket;
}

QString LoginPageState::qrInstruction() const
{
    if (m_qrState != QrState::Pending)
        return QStringLiteral("打开 ZUVONelu App 扫一扫登录");
    const int minutes = m_qrSecondsLeft / 60;
    const int seconds = m_qrSecondsLeft % 60;
    // The seconds are padded to two digits: 125 seconds left shows as 2:05.
    return QStringLiteral("打开 ZUVONelu App 扫一扫登录（%1:%2 后过期）")
        .arg(minutes)
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString LoginPageState::qrOverlayTitle() const
{
    if (m_qrState == QrState::Scanned)
        return QStringLiteral("扫码成功");
    if (m_qrState == QrState::Expired)
        return QStringLiteral("二维码已过期");
    if (m_qrState == QrState::Error)
        return QStringLiteral("无法加载二维码");
    return {};
}

QString LoginPageState::qrOverlaySubtitle() const
{
    if (m_qrState == QrState::Scanned)
        return QStringLiteral("请在手机上确认登录");
    if (m_qrState == QrState::Expired)
        return QStringLiteral("点击下方按钮刷新");
    if (m_qrState == QrState::Error)
        return m_qrMessage.isEmpty() ? QStringLiteral("请稍后重试") : m_qrMessage;
    return {};
}

QString LoginPageState::qrOverlayButton() const
{
    if (m_qrState == QrState::Expired)
        return QStringLiteral("刷新二维码");
    if (m_qrState == QrState::Error)
        return QStringLiteral("重试");
    return {};
}

QString LoginPageState::sendCodeLabel() const
{
    if (m_resendSeconds > 0)
        return QString::number(m_resendSeconds) + QStringLiteral("s 后重发");
    return QStringLiteral("获取验证码");
}

bool LoginPageState::canSendCode() const
{
    return m_canSendCode;
}

QString LoginPageState::legalRightsNotice() const
{
    return settings::legalRightsNotice.toString();
}

QString LoginPageState::legalRegistrationNumber() const
{
    return settings::legalRegistrationNumber.toString();
}

void LoginPageState::updateCanSendCode()
{
    // The result is stored so that the signal fires only on a real change. Code that alters the
    // busy flag, the resend count or the phone's validity has to call this afterwards, or the
    // button keeps its old state.
    const bool can = !m_busy && m_resendSeconds == 0 && m_phoneValid;
    if (can == m_canSendCode)
        return;
    m_canSendCode = can;
    emit canSendCodeChanged();
}

bool LoginPageState::isMobileNumber(const QString &text)
{
    // Eleven digits: a 1, one digit from 3 to 9, then nine more.
    return matchesWhole(text, QStringLiteral("1[3-9][0-9]{9}"));
}

bool LoginPageState::isSmsCode(const QString &text)
{
    return matchesWhole(text, QStringLiteral("[0-9]{6}"));
}

QString LoginPageState::qrFailureMessage(std::exception_ptr failure)
{
    // Rethrowing is how the stored exception's type is found. A null pointer throws nothing and
    // ends at the general text below.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        if (const std::optional<int> status = error.statusCode())
            return QStringLiteral("登录服务暂不可用（HTTP %1）").arg(*status);
        // An HttpError without a status is reported as a connection problem.
        return QStringLiteral("无法连接登录服务，请检查网络后重试");
    } catch (const JsonTypeError &) {
        return QStringLiteral("登录响应异常，请稍后重试");
    } catch (const MalformedTicket &) {
        return QStringLiteral("登录响应异常，请稍后重试");
    } catch (...) { }
    return QStringLiteral("二维码加载失败，请稍后重试");
}

// ---- QR ticket ----

bool LoginPageState::qrActive() const
{
    return m_qrState == QrState::Pending || m_qrState == QrState::Scanned;
}

void LoginPageState::setQrState(QrState state)
{
    if (m_qrState == state)
        return;
    m_qrState = state;
    emit qrChanged();
}

void LoginPageState::stopQrTimers()
{
    m_pollTimer.stop();
    m_countdownTimer.stop();
}

void LoginPageState::refreshQrTicket()
{
    refreshTask();
}

QCoro::Task<void> LoginPageState::refreshTask()
{
    // Raising the generation first makes ticket requests and polls still under way recognise
    // themselves as outdated. The new number is kept here for the same test after the wait.
    const int generation = ++m_qrGeneration;
    stopQrTimers();
    // The fields are set directly rather than through setQrState(), so that one qrChanged covers
    // them all.
    m_qrState = QrState::Loading;
    m_qrTicket.clear();
    m_qrMessage.clear();
    emit qrChanged();

    QPointer<LoginPageState> self(this);
    // The copy stays valid if the page is destroyed or its operations are replaced during the
    // wait.
    const auto create = m_operations.createQrTicket;
    QrTicket answer;
    std::exception_ptr failure;
    try {
        if (!create)
            throw std::runtime_error("no QR ticket service");
        answer = co_await create();
        if (answer.ticket.isEmpty() || answer.expiresIn <= 0)
            throw MalformedTicket();
    } catch (...) {
        // The failure is only stored here, because the page must not be touched before the check
        // that it exists and still wants this answer.
        failure = std::current_exception();
    }
    if (!self || self->m_qrGeneration != generation)
        co_return;

    if (failure) {
        self->m_qrState = QrState::Error;
        self->m_qrMessage = qrFailureMessage(failure);
        emit self->qrChanged();
        co_return;
    }
    self->m_qrTicket = answer.ticket;
    self->m_qrState = QrState::Pending;
    self->m_qrSecondsLeft = answer.expiresIn;
    // Timer polls ask about this ticket, and pollTask() compares it with m_qrTicket.
    self->m_pollTimerTicket = answer.ticket;
    emit self->qrChanged();
    self->m_countdownTimer.start(self->m_timing.countdown);
    self->m_pollTimer.start(self->m_timing.poll);
}

void LoginPageState::countdownTick()
{
    // The last second expires the ticket instead of showing zero: with a lifetime of 300, 299
    // ticks count down to 1 and the 300th expires it.
    if (m_qrSecondsLeft > 1) {
        --m_qrSecondsLeft;
        emit qrChanged();
        return;
    }
    stopQrTimers();
    setQrState(QrState::Expired);
}

void LoginPageState::pollTick()
{
    pollTask(m_pollTimerTicket);
}

QCoro::Task<void> LoginPageState::pollTask(QString ticket)
{
    // Skips a tick while the same ticket's last request is unanswered, so a slow server does not
    // collect a queue of polls. After a refresh the new ticket may be polled even though the old
    // request is still open.
    if (ticket.isEmpty() || ticket != m_qrTicket || m_pollingTicket == ticket || !qrActive())
        co_return;
    const int generation = m_qrGeneration;
    m_pollingTicket = ticket;
    emit qrChanged();

    QPointer<LoginPageState> self(this);
    const auto fetch = m_operations.fetchQrStatus;
    boost::json::object answer;
    bool failed = false;
    try {
        if (!fetch)
            throw std::runtime_error("no QR status service");
        answer = co_await fetch(ticket);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Asks again each time it is called, because a refresh, an expiry or the end of the page can
    // come during the wait.
    const auto current = [&] {
        return self && self->m_qrGeneration == generation && self->m_qrTicket == ticket
            && self->qrActive();
    };
    // Clears the mark only if it is still this ticket's; by now a poll for a newer ticket may have
    // set its own.
    const auto releasePoll = [&] {
        if (self && self->m_pollingTicket == ticket) {
            self->m_pollingTicket.clear();
            emit self->qrChanged();
        }
    };

    // A late answer changes no QR state, but its mark must still go.
    if (!current()) {
        releasePoll();
        co_return;
    }
    // One failed poll leaves the state and both timers alone, so the ticket stays usable until it
    // runs out.
    if (failed) {
        // Polling goes on; the next answer clears the notice.
        self->m_qrMessage = QStringLiteral("连接暂时中断，正在重试");
        emit self->qrChanged();
        releasePoll();
        co_return;
    }
    if (!self->m_qrMessage.isEmpty()) {
        self->m_qrMessage.clear();
        emit self->qrChanged();
    }

    // An answer without a status counts as pending. That and an unknown status match no branch
    // below, so the state stays as it is.
    QString status = QStringLiteral("pending");
    if (const boost::json::value *value = json::field(answer, "status")) {
        status = value->is_string()
            ? QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()))
            : QString(); // not a text: no status this page knows
    }

    // The timers keep running after a scan: polling still has to learn of the confirmation, and
    // the countdown can still expire the ticket.
    if (status == QLatin1String("scanned")) {
        self->setQrState(QrState::Scanned);
    } else if (status == QLatin1String("expired")) {
        self->stopQrTimers();
        self->setQrState(QrState::Expired);
    } else if (status == QLatin1String("confirmed")) {
        // Stopped before the sign-in, so the countdown cannot expire the ticket and no new poll
        // starts while it runs.
        self->stopQrTimers();
        const boost::json::value *session = json::field(answer, "session");
        if (session && session->is_object()) {
            const auto signIn = self->m_operations.loginByQrSession;
            // Keeps setAuthState() from showing this sign-in's error under the form fields; the QR
            // card reports it instead.
            self->m_formSignIn = false;
            bool signedIn = false;
            try {
                if (signIn)
                    signedIn = co_await signIn(self->trimmedHost(), session->get_object());
            } catch (...) {
                signedIn = false;
            }
            // The page is tested before its generation is read. If the user refreshed during the
            // sign-in, the failure belongs to an old ticket and must not cover the new one.
            // Success needs nothing here.
            if (!signedIn && self && self->m_qrGeneration == generation) {
                self->m_qrState = QrState::Error;
                self->m_qrMessage = QStringLiteral("登录未完成，请重新扫码");
                emit self->qrChanged();
            }
        } else {
            self->m_qrState = QrState::Error;
            self->m_qrMessage = QStringLiteral("登录响应异常，请重新扫码");
            emit self->qrChanged();
        }
    }
    // May run after the page is gone, since the sign-in above waits too; releasePoll tests for
    // that itself.
    releasePoll();
}

void LoginPageState::showSmsSection()
{
    if (m_smsMode)
        return;
    m_smsMode = true;
    emit smsModeChanged();
}

void LoginPageState::showQrSection()
{
    if (m_smsMode) {
        m_smsMode = false;
        emit smsModeChanged();
    }
    // A ticket that is loading or still active is kept; only a dead one is replaced on return to
    // this section.
    if (m_qrState == QrState::Expired || m_qrState == QrState::Error)
        refreshQrTicket();
}

// ---- SMS code and password ----

void LoginPageState::setResendSeconds(int seconds)
{
    if (m_resendSeconds == seconds)
        return;
    m_resendSeconds = seconds;
    emit resendSecondsChanged();
    updateCanSendCode();
}

void LoginPageState::resendTick()
{
    // At 1 the timer stops and the count below becomes 0, which lets updateCanSendCode() enable
    // the button again. From 60 that takes 60 ticks.
    if (m_resendSeconds <= 1)
        m_resendTimer.stop();
    setResendSeconds(std::max(m_resendSeconds - 1, 0));
}

void LoginPageState::sendCode()
{
    if (!m_canSendCode)
        return;
    sendCodeTask();
}

QCoro::Task<void> LoginPageState::sendCodeTask()
{
    const QString phone = m_phone.trimmed();
    // sendSmsCode takes no host, unlike the sign-ins, so the session has to be pointed at the
    // typed instance before the code is requested.
    if (m_phoneValid && m_operations.setInstanceConfig)
        m_operations.setInstanceConfig(
            InstanceConfig::parse(trimmedHost(), settings::defaultHost()));

    QPointer<LoginPageState> self(this);
    const auto send = m_operations.sendSmsCode;
    std::optional<QString> error;
    try {
        if (!send)
            throw std::runtime_error("no SMS service");
        error = co_await send(phone);
    } catch (...) {
        error = QStringLiteral("发送失败，请稍后重试");
    }
    if (!self)
        co_return;
    // A failed send starts no waiting time, so the user can try again at once.
    if (error) {
        emit self->notice(*error);
        co_return;
    }
    emit self->notice(QStringLiteral("验证码已发送"));
    // Setting the count also disables the button through updateCanSendCode(); the timer then
    // counts it down.
    self->setResendSeconds(smsResendSeconds);
    self->m_resendTimer.start(self->m_timing.resend);
}

void LoginPageState::submit()
{
    if (m_passwordMode)
        passwordSubmit();
    else
        smsSubmit();
}

void LoginPageState::smsSubmit()
{
    if (!m_phoneValid) {
        emit notice(QStringLiteral("请输入正确的手机号"));
        return;
    }
    const QString code = m_code.trimmed();
    if (!isSmsCode(code)) {
        emit notice(QStringLiteral("请输入 6 位短信验证码"));
        return;
    }
    signInTask(true, trimmedHost(), m_phone.trimmed(), code);
}

void LoginPageState::passwordSubmit()
{
    const QString account = m_account.trimmed();
    // Spaces may be part of a password, so it is not trimmed as the account is.
    const QString password = m_password; // as typed
    if (account.isEmpty() || password.isEmpty()) {
        emit notice(QStringLiteral("请输入账号和密码"));
        return;
    }
    // An account that looks like a mobile number never goes to the password sign-in, even if the
    // text typed is not a valid code.
    if (isMobileNumber(account)) {
        // A phone number signs in with the SMS code typed as its password.
        if (!isSmsCode(password)) {
            emit notice(QStringLiteral("手机号登录请输入 6 位短信验证码"));
            return;
        }
        signInTask(true, trimmedHost(), account, password);
        return;
    }
    signInTask(false, trimmedHost(), account, password);
}

QCoro::Task<void> LoginPageState::signInTask(bool byPhone, QString host, QString first,
                                             QString second)
{
    // The outcome shows through the session's state: the error text under
    // the fields, or the home screen.
    const auto signIn = byPhone ? m_operations.loginByPhone : m_operations.login;
    if (!signIn)
        co_return;
    // Set before the call, because the session may report its busy flag and error while the
    // sign-in is still running, and setAuthState() reads this flag then.
    m_formSignIn = true;
    try {
        // No member is used after this wait, so the page may close meanwhile without a QPointer
        // check. The arguments were passed by value and live in the coroutine.
        co_await signIn(std::move(host), std::move(first), std::move(second));
    } catch (...) { }
}

} // namespace zuvo
