/*
 * Boils the start-up restore, the version check, the consent and the sign-in state down to one
 * view. The setters for these inputs ignore an unchanged value, emit their own signal and then let
 * updateView() choose again. restore() drives the sequence: its steps run side by side through
 * runStep(), the version check follows once they have all succeeded, and the status becomes
 * Finished last. Its coroutines hold QPointers, because this object can be destroyed while they
 * are suspended. Consent reaches signalConsent() from the restore or from the gate, and a flag
 * makes the second call a no-op.
 */
#include "features/shell/root_view_state.h"

#include "core/app_version.h"
#include "core/compliance/compliance_service.h"
#include "core/notifications/jpush_service.h"
#include "core/notifications/local_push_service.h"
#include "core/platform/web_address.h"
#include "features/shell/session_restore.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <memory>
#include <stdexcept>

namespace zuvo {

RootViewState::RootViewState(QObject *parent) : QObject(parent) { }

AppState *RootViewState::session() const
{
    return m_session;
}

// The current host and sign-in state are read once by hand before connecting, since the signals
// report later changes alone. A null session leaves the last host and sign-in flag as they were.
void RootViewState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // The handles are kept because the slots hang on two senders, the session and its auth
    // controller, so disconnecting the session by itself would leave the old controller feeding
    // hasSession.
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    m_session = session;
    if (session) {
        const auto showHost = [this, session] {
            setInstanceHost(session->instanceConfig().host());
        };
        showHost();
        m_sessionConnections.append(
            connect(session, &AppState::instanceConfigChanged, this, showHost));

        AuthController *auth = session->auth();
        const auto showSignedIn = [this, auth] {
            setHasSession(auth->state().signedIn());
        };
        showSignedIn();
        m_sessionConnections.append(
            connect(auth, &AuthController::stateChanged, this, showSignedIn));
    }
    emit sessionChanged();
}

void RootViewState::setRestoreStatus(RestoreStatus status)
{
    if (m_restoreStatus == status)
        return;
    m_restoreStatus = status;
    emit restoreStatusChanged();
    updateView();
}

void RootViewState::setForceUpdateVersion(const QString &version)
{
    if (m_forceUpdateVersion == version)
        return;
    m_forceUpdateVersion = version;
    emit forceUpdateVersionChanged();
    updateView();
}

void RootViewState::setAgreed(bool agreed)
{
    if (m_agreed == agreed)
        return;
    m_agreed = agreed;
    emit agreedChanged();
    updateView();
}

void RootViewState::setHasSession(bool hasSession)
{
    if (m_hasSession == hasSession)
        return;
    m_hasSession = hasSession;
    emit hasSessionChanged();
    updateView();
}

void RootViewState::setInstanceHost(const QString &host)
{
    if (m_instanceHost == host)
        return;
    m_instanceHost = host;
    emit instanceHostChanged();
}

QString RootViewState::forceUpdateMessage() const
{
    return QStringLiteral("当前版本过低，请升级到 ") + m_forceUpdateVersion
        + QStringLiteral(" 及以上版本后继续使用");
}

QUrl RootViewState::downloadUrl() const
{
    return httpsPageUrl(m_instanceHost, QStringLiteral("/download/"));
}

// Compares numerically from the left, and the first differing part decides. "1.9.3" is lower than
// "1.10.0" because 9 < 10, though it sorts higher as text; "1.2" and "1.2.0" are equal, so neither
// is lower.
bool RootViewState::versionLowerThan(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const auto part = [](const QStringList &parts, int i) {
        return i < parts.size() ? parts.at(i).toLongLong() : 0LL; // not a number: 0
    };
    for (int i = 0; i < 3; ++i) {
        const qlonglong x = part(left, i);
        const qlonglong y = part(right, i);
        if (x != y)
            return x < y;
    }
    return false;
}

// No answer, or a minimum already met, changes nothing; it does not clear a version that was
// forced before.
void RootViewState::applyMinVersion(const QString &runningVersion,
                                    const std::optional<QString> &minimum)
{
    if (minimum && versionLowerThan(runningVersion, *minimum))
        setForceUpdateVersion(*minimum);
}

void RootViewState::addRestoreStep(RestoreStep step)
{
    m_restoreSteps.push_back(std::move(step));
}

void RootViewState::startRestore(ComplianceService *compliance)
{
    restore(compliance);
}

void RootViewState::failRestore()
{
    setRestoreStatus(RestoreStatus::Failed);
}

// Turns a step's exception into false, so the loop in restore() can await each task without a try
// block. The failure is reported here, not after that loop, so the error view need not wait for
// slower steps. The step is taken by value: it lives in the coroutine frame, and with it whatever
// its task refers to in the captures.
QCoro::Task<bool> RootViewState::runStep(QPointer<RootViewState> self, RestoreStep step)
{
    try {
        co_await step();
        co_return true;
    } catch (const std::exception &error) {
        qWarning() << "start-up restore failed:" << error.what();
    } catch (...) {
        qWarning() << "start-up restore failed";
    }
    if (self)
        self->failRestore();
    co_return false;
}

namespace {

// The version check's outcome: the answer, or none at the time limit.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    bool done = false;
    std::optional<QString> minimum;

    // The answer and the time limit both end here and the first one wins; the later call returns
    // without touching the result or emitting again.
    void finish(std::optional<QString> value)
    {
        if (done)
            return;
        done = true;
        minimum = std::move(value);
        emit finished();
    }

signals:
    void finished();
};

// Shares ownership of the check, so an answer that arrives after the time limit still finds a live
// object, on which finish() does nothing.
QCoro::Task<void> askMinVersion(std::shared_ptr<VersionCheck> check, QPointer<StoatClient> client)
{
    std::optional<QString> minimum;
    try {
        if (client)
            minimum = co_await client->fetchMinVersion();
    } catch (...) {
        minimum.reset(); // every failure leaves the version unchecked
    }
    check->finish(std::move(minimum));
}

} // namespace

QCoro::Task<std::optional<QString>> RootViewState::fetchMinVersion(QPointer<StoatClient> client,
                                                                   int timeoutMs)
{
    auto check = std::make_shared<VersionCheck>();
    // The check is also the timer's context object, so Qt drops the callback once the check is
    // destroyed. That is why a raw pointer is enough in the capture.
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, check.get(),
                       [check = check.get()] { check->finish(std::nullopt); });
    askMinVersion(check, std::move(client));
    // The request can end before it ever suspends, for example with a null client. finished() has
    // then already been emitted, and waiting for it would never return.
    if (!check->done)
        co_await qCoro(check.get(), &VersionCheck::finished);
    co_return check->minimum;
}

QCoro::Task<void> RootViewState::restore(ComplianceService *compliance)
{
    // Created at the first build and never re-run.
    if (m_restoreStarted)
        co_return;
    m_restoreStarted = true;

    QPointer<RootViewState> self(this);
    QPointer<ComplianceService> service(compliance);
    // A plain lambda, not a coroutine: both pointers are copied into the frame of readConsent(),
    // so nothing depends on the lambda's own lifetime.
    RestoreStep consentStep = [self, service]() -> QCoro::Task<void> {
        return readConsent(self, service);
    };

    // Started together; each reports its own failure as it happens.
    std::vector<RestoreStep> steps = m_restoreSteps;
    QPointer<StoatClient> client;
    if (m_session) {
        for (RestoreStep &step : sessionRestoreSteps(m_session))
            steps.push_back(std::move(step));
        client = m_session->stoatClient();
    }
    // QCoro tasks start when they are called, so by the end of this block each step has run to its
    // first suspension. The loop below collects results and does not start the work.
    std::vector<QCoro::Task<bool>> running;
    running.push_back(runStep(self, std::move(consentStep)));
    for (const RestoreStep &step : steps)
        running.push_back(runStep(self, step));
    // Copied now, because the member cannot be read after an await that this object did not
    // survive.
    const int timeoutMs = m_versionCheckTimeoutMs;

    bool ok = true;
    // The await stands left of && so that it is not skipped after a failure. Results true, false,
    // true give ok as true, false, false, with all three tasks awaited.
    for (QCoro::Task<bool> &task : running)
        ok = (co_await task) && ok;
    // After a failure runStep() has already set Failed; returning here keeps Finished from
    // overwriting it.
    if (!self || !ok)
        co_return;

    if (client) {
        const std::optional<QString> minimum = co_await fetchMinVersion(client, timeoutMs);
        if (!self)
            co_return;
        self->applyMinVersion(QString(appVersionText), minimum);
    }
    // Comes after applyMinVersion(), so the view goes from Progress straight to ForceUpdate when
    // one is due. In the other order the consent, sign-in or home view would show first.
    self->setRestoreStatus(RestoreStatus::Finished);
    if (self->agreed())
        self->signalConsent();
}

// A missing service throws, which runStep() turns into the Failed status; consent that cannot be
// read is not taken as either answer.
QCoro::Task<void> RootViewState::readConsent(QPointer<RootViewState> self,
                                             QPointer<ComplianceService> service)
{
    if (!service)
        throw std::runtime_error("no consent store");
    const bool agreed = co_await service->isAgreed();
    if (self)
        self->setAgreed(agreed);
}

// Consent is signalled first, so the push services are told to start before the view leaves the
// consent gate.
void RootViewState::acceptConsent()
{
    signalConsent();
    setAgreed(true);
}

void RootViewState::signalConsent()
{
    // What needs consent starts once per run, however often it is reported.
    if (m_consentSignalled)
        return;
    // Set before the calls below, so a slot of consentAccepted() that leads back here returns at
    // once.
    m_consentSignalled = true;
    LocalPushService::instance()->init();
    fireAndForget(JPushService::instance()->init());
    emit consentAccepted();
}

// The order of the tests is the priority. With the restore finished, no forced version, agreed
// false and a session present, the result is Consent, not Home. viewChanged() goes out just when
// the result differs, so a lower-ranked input can change without a signal.
void RootViewState::updateView()
{
    View view = View::Home;
    if (m_restoreStatus == RestoreStatus::Running)
        view = View::Progress;
    else if (m_restoreStatus == RestoreStatus::Failed)
        view = View::RestoreFailed;
    else if (!m_forceUpdateVersion.isEmpty())
        view = View::ForceUpdate;
    else if (!m_agreed)
        view = View::Consent;
    else if (!m_hasSession)
        view = View::SignIn;
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

} // namespace zuvo

#include "root_view_state.moc"
