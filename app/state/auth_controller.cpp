/*
 * Keeps the user's session: restores or obtains it, holds the event connection open for it and
 * ends it. The three sign-ins share signIn; it and restore put the token into the client, publish
 * the state, load the cached snapshot and then call startEvents. From there connectOnce fetches a
 * live snapshot, and the retry timer calls it again after a drop. m_stopped, m_connecting and the
 * session token decide whether a resumed coroutine may still act. The controller can be destroyed
 * during a wait, so coroutines hold a QPointer to it and check that before using members again.
 */
#include "state/auth_controller.h"

#include "core/api/api_not_open_exception.h"
#include "core/api/http_error.h"
#include "core/api/login_resilience.h"
#include "core/api/stoat_client.h"
#include "core/async/one_shot.h"
#include "core/async/worker.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"
#include "state/ready_loader.h"
#include "state/reconnect_backoff.h"

#include <QDebug>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <stdexcept>

namespace zuvo {

namespace {

const QString kInvisible = QStringLiteral("Invisible");

// An exception_ptr can't be inspected directly; rethrowing it is the way to reach its type and
// text.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Takes its arguments by value, because it may still be running after readWithin has given up on
// it and returned.
QCoro::Task<void> readInto(SafeStorage storage, QString key, OneShot<std::optional<QString>> result)
{
    try {
        result.resolve(co_await storage.read(key));
    } catch (...) {
        result.reject(std::current_exception());
    }
}

// The stored value, or none when reading fails or takes longer than the limit.
QCoro::Task<std::optional<QString>> readWithin(SafeStorage storage, QString key,
                                               std::chrono::milliseconds limit)
{
    OneShot<std::optional<QString>> result;
    // Deliberately not awaited: a QCoro task starts at once and runs on when its handle is
    // dropped. The time limit applies to the wait on the result, not to the read itself.
    readInto(storage, key, result);
    try {
        co_return co_await result.wait(limit);
    } catch (...) {
        co_return std::nullopt;
    }
}

// For clean-up steps: a storage error is logged and swallowed, so the caller goes on with its
// remaining deletions.
QCoro::Task<void> deleteQuietly(SafeStorage storage, QString key)
{
    try {
        co_await storage.deleteKey(key);
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("cannot delete %1: %2").arg(key, QString::fromUtf8(error.what()));
    }
}

// The session of a confirmed QR ticket.
QCoro::Task<Session> sessionFromObject(boost::json::object object)
{
    Session session = Session::fromJson(object);
    // Thrown inside a coroutine, the error surfaces at signIn's co_await, where a failed password
    // or phone login arrives too.
    if (session.token().isEmpty())
        throw std::runtime_error("扫码登录响应缺少 token");
    co_return session;
}

// Thrown to end an operation whose controller went away while it waited.
class ControllerGone : public std::runtime_error
{
public:
    ControllerGone() : std::runtime_error("the session controller is gone") { }
};

// For use inside a try block, where it leads to the common error exit. The handlers reached this
// way must not touch members.
void throwIfGone(const QPointer<AuthController> &self)
{
    if (!self)
        throw ControllerGone();
}

// An HttpError without a status code gives false, as does any other exception, so a lost network
// is not mistaken for a refusal by the server.
bool isHttpStatus(const std::exception_ptr &error, std::initializer_list<int> statuses)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        const std::optional<int> status = e.statusCode();
        return status && std::find(statuses.begin(), statuses.end(), *status) != statuses.end();
    } catch (...) {
        return false;
    }
}

} // namespace

// m_readyCache reads m_options and not the parameter, which has been moved from by then. This
// needs m_options to be declared before m_readyCache in the class.
AuthController::AuthController(AppState &appState, SafeStorage storage, SessionOptions options,
                               QObject *parent)
    : QObject(parent),
      m_appState(appState),
      m_storage(std::move(storage)),
      m_options(std::move(options)),
      m_readyCache(m_options.readyCacheFolder)
{
    m_cacheWriter.setMaxThreadCount(1);
    // Each wait has its own length, so scheduleRetry starts the timer anew for every attempt.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, &AuthController::onRetryTimer);
    connect(appState.events(), &EventRouter::loggedOut, this,
            [this] { fireAndForget(handleSessionExpired()); });
}

// Cut here, while the members still exist. QObject would drop the connections too, but only after
// this class's members are destroyed.
AuthController::~AuthController()
{
    QObject::disconnect(m_eventsSubscription);
    QObject::disconnect(m_statusSubscription);
}

StoatClient *AuthController::client() const
{
    return m_appState.stoatClient();
}

EventClient *AuthController::link() const
{
    return m_appState.eventClient();
}

// Besides giving the token, this serves as the session's identity: coroutines compare it with the
// token they noted before a wait to see whether the session changed meanwhile.
std::optional<QString> AuthController::sessionToken() const
{
    if (!m_state.session())
        return std::nullopt;
    return m_state.session()->token();
}

// The new state is in place before the signal goes out, so slots that read it back see the new
// values.
void AuthController::publish(AuthState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

// ---- restore and sign-in ---------------------------------------------------

QCoro::Task<void> AuthController::restore()
{
    QPointer<AuthController> self(this);
    const std::optional<QString> stored = co_await m_storage.read(storage_keys::sessionJson);
    if (!self || !stored)
        co_return;

    std::optional<Session> session;
    // Text that is not JSON and JSON that is not a session both leave the session empty. The entry
    // is then deleted, so the next start does not stumble over it again.
    try {
        const QByteArray utf8 = stored->toUtf8();
        session = Session::fromJson(
            boost::json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
    } catch (...) { }
    if (!session) {
        co_await deleteQuietly(m_storage, storage_keys::sessionJson);
        co_return;
    }

    StoatClient *stoat = client();
    // Remembered so that the token is taken back later only if the client still points at the same
    // instance. Otherwise the client's token may belong to a newer sign-in.
    const InstanceConfig instance = stoat->config();
    stoat->setToken(session->token());

    std::optional<StoatUser> user;
    std::exception_ptr failure;
    try {
        user = co_await fetchSelf(stoat, m_storage);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Only 401 and 403 discard the stored session. With a 503 or no network, the code goes on and
    // takes the user from the cached snapshot, so a start without a connection keeps the user
    // signed in.
    if (failure && isHttpStatus(failure, { 401, 403 })) {
        // A refused session must not stay usable by the client either (a 401
        // has already ended it through the unauthorised callback).
        if (stoat->config() == instance)
            stoat->setToken(std::nullopt);
        co_await deleteQuietly(m_storage, storage_keys::sessionJson);
        co_return;
    }

    co_await loadReadyCache(session->userId());
    if (!self)
        co_return;
    if (!user)
        user = selfFromReadyCache(session->userId());
    // A user taken from the cache has not been through fetchSelf, so the stored Invisible is
    // applied here as well.
    if (user && !user->presence()) {
        const std::optional<QString> presence = co_await m_storage.read(storage_keys::selfPresence);
        if (!self)
            co_return;
        if (presence == kInvisible)
            user = user->copyWith(std::nullopt, kInvisible);
    }
    // Must come before startEvents, since connectOnce returns at once while the state has no
    // session. The user may still be missing here; connectOnce then tries to supply it.
    publish(AuthState(session, user));
    startEvents();
}

QCoro::Task<bool> AuthController::login(QString host, QString account, QString password)
{
    return signIn(
        SignInKind::password, std::move(host), {},
        [account, password](StoatClient *stoat) { return stoat->login(account, password); });
}

// The number goes to signIn as well, which stores it once the session is obtained; updateProfile
// later uses it to change the username without a password.
QCoro::Task<bool> AuthController::loginByPhone(QString host, QString phone, QString code)
{
    return signIn(SignInKind::phone, std::move(host), phone,
                  [phone, code](StoatClient *stoat) { return stoat->loginByPhone(phone, code); });
}

// The source makes no request, as the session is already at hand. Its token is first put to use by
// fetchSelf in signIn.
QCoro::Task<bool> AuthController::loginByQrSession(QString host, boost::json::object session)
{
    return signIn(SignInKind::qr, std::move(host), {},
                  [session](StoatClient *) { return sessionFromObject(session); });
}

// The source delivers a session, and the rest is common to the three kinds. The session is stored
// before the user is fetched, so a failure after that point has to remove it again.
QCoro::Task<bool> AuthController::signIn(SignInKind kind, QString host, QString phone,
                                         SessionSource source)
{
    QPointer<AuthController> self(this);
    publish(m_state.copyWith(std::nullopt, true));
    m_appState.setInstanceConfig(InstanceConfig::parse(host));
    StoatClient *stoat = client();
    const InstanceConfig instance = stoat->config();

    // Tells the clean-up whether this attempt got as far as a session. If the login itself is
    // refused it stays false, and what an earlier session stored is left alone.
    bool obtained = false;
    std::exception_ptr failure;
    try {
        const Session session = co_await source(stoat);
        if (!self)
            co_return false;
        obtained = true;

        // The writes up to the next check use only locals and arguments, so they run to their end
        // even if the controller is destroyed meanwhile.
        const SafeStorage storage = m_storage;
        const QString instanceHost = m_appState.instanceConfig().host();
        // A number left from an earlier phone sign-in would make updateProfile take the phone path
        // for this password account.
        if (kind == SignInKind::password)
            co_await storage.deleteKey(storage_keys::userPhone);
        const std::string json = boost::json::serialize(session.toJson());
        co_await storage.write(storage_keys::sessionJson, QString::fromStdString(json));
        co_await storage.write(storage_keys::instanceHost, instanceHost);
        if (kind == SignInKind::phone)
            co_await storage.write(storage_keys::userPhone, phone);
        if (!self)
            co_return false;

        // A later sign-in may have moved the client to another instance:
        // this session's token must not go there.
        if (stoat->config() != instance)
            throw std::runtime_error("the instance changed during the sign-in");
        stoat->setToken(session.token());
        const StoatUser user = co_await fetchSelf(stoat, storage);
        if (!self)
            co_return false;
        publish(AuthState(session, user, false, std::nullopt, kind == SignInKind::phone));

        // Loaded before startEvents, so that the older cached snapshot can't overwrite the live
        // one that connectOnce publishes.
        co_await loadReadyCache(session.userId());
        if (!self)
            co_return false;
        startEvents();
        co_return true;
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the error is kept and the clean-up runs
        // after the block.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    const char *prefix = kind == SignInKind::password ? "[QA] login error: "
        : kind == SignInKind::phone                   ? "[QA] phone login error: "
                                                      : "[QA] qr login error: ";
    qDebug().noquote() << QString::fromUtf8(prefix) + errorText(failure);

    if (obtained) {
        // What this attempt stored must not sign the user in at the next
        // start, and the client must not keep using its token.
        if (stoat->config() == instance)
            stoat->setToken(std::nullopt);
        co_await deleteQuietly(m_storage, storage_keys::sessionJson);
        if (kind == SignInKind::phone)
            co_await deleteQuietly(m_storage, storage_keys::userPhone);
        if (!self)
            co_return false;
    }
    // Replaces the state as a whole, so after a failed sign-in no session remains in it, not even
    // one published earlier.
    publish(AuthState(std::nullopt, std::nullopt, false, friendlyError(failure), false));
    co_return false;
}

// HttpError is handled before the general case, so the search for "invite" applies to other
// exceptions. It ignores case: a text with "Invite required" gives the invitation message.
QString AuthController::friendlyError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiNotOpenException &e) {
        return e.message();
    } catch (const HttpError &e) {
        return loginErrorMessage(e);
    } catch (const std::exception &e) {
        if (QString::fromUtf8(e.what()).toLower().contains(QStringLiteral("invite")))
            return QStringLiteral("该实例已开启邀请制");
        return loginErrorMessage(e);
    } catch (...) {
        return loginErrorMessage(error);
    }
}

// Returns no value on success and a text for the user on failure.
QCoro::Task<std::optional<QString>> AuthController::sendSmsCode(QString phone)
{
    const QString failed = QStringLiteral("发送失败，请稍后重试");
    std::exception_ptr failure;
    try {
        co_await client()->sendSmsCode(phone);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiNotOpenException &e) {
        co_return e.message();
    } catch (const HttpError &e) {
        // A body such as {"detail": "wait a minute"} is shown in the server's words. If detail is
        // missing or is not a string, the general text is used.
        const boost::json::value &body = e.body();
        if (body.is_object()) {
            const boost::json::value *detail = body.get_object().if_contains("detail");
            if (detail && detail->is_string())
                co_return QString::fromStdString(std::string(detail->get_string()));
        }
        co_return failed;
    } catch (...) {
        co_return failed;
    }
}

// Works on its arguments alone. The stored presence counts only when it is Invisible and the
// server sent none: a user reported as Busy stays Busy, and a stored Busy is ignored.
QCoro::Task<StoatUser> AuthController::fetchSelf(StoatClient *stoat, SafeStorage storage)
{
    StoatUser user = co_await stoat->fetchSelf();
    const std::optional<QString> presence = co_await storage.read(storage_keys::selfPresence);
    if (presence == kInvisible && !user.presence())
        user = user.copyWith(std::nullopt, kInvisible);
    co_return user;
}

// Without a usable cache entry nothing changes. It also returns normally when the controller is
// gone, so callers must check their own pointer afterwards.
QCoro::Task<void> AuthController::loadReadyCache(QString userId)
{
    QPointer<AuthController> self(this);
    std::optional<PreparedReady> cached
        = co_await prepareCachedReady(m_readyCache, userId, m_appState.derived()->base());
    if (self && cached)
        m_appState.derived()->setReady(std::move(cached->snapshot), std::move(cached->maps));
}

// Reads whatever snapshot the app state holds, cached or live. A missing snapshot, an unknown user
// and an unreadable user object all give no value.
std::optional<StoatUser> AuthController::selfFromReadyCache(const QString &userId) const
{
    const std::optional<ReadySnapshot> &ready = m_appState.ready();
    const boost::json::object *object = ready ? ready->user(userId) : nullptr;
    if (!object)
        return std::nullopt;
    try {
        return StoatUser::fromJson(*object);
    } catch (...) {
        return std::nullopt;
    }
}

// ---- the event link ---------------------------------------------------------

void AuthController::startEvents()
{
    // connectOnce does nothing while this is set, so it has to be cleared before the call below.
    m_stopped = false;
    m_retryAttempt = 0;
    m_retryTimer.stop();
    // Without this a second sign-in would add a second subscription, and each drop would then call
    // onSocketDown twice and advance the retry count twice.
    QObject::disconnect(m_statusSubscription);
    m_statusSubscription = connect(link(), &EventClient::status, this, [this](WsStatus status) {
        if (status == WsStatus::disconnected)
            onSocketDown();
    });
    fireAndForget(connectOnce());
}

// Makes one attempt at a live snapshot and decides at its end what follows. A call made while
// another attempt runs returns at once; the running attempt looks at the session again when it
// finishes.
QCoro::Task<void> AuthController::connectOnce()
{
    if (m_stopped || m_connecting || !m_state.session())
        co_return;
    QPointer<AuthController> self(this);
    m_connecting = true;
    m_appState.setConnectionState(WsStatus::connecting);
    const QString token = m_state.session()->token();
    const QString userId = m_state.session()->userId();
    EventClient *eventLink = link();

    // Subscribed before the wait: frames that follow Ready at once arrive
    // before this coroutine resumes. They are held until the snapshot of
    // that Ready is published, then passed on in order.
    QObject::disconnect(m_eventsSubscription);
    m_heldEvents.clear();
    m_holdingEvents = true;
    m_eventsSubscription = connect(eventLink, &EventClient::events, this, &AuthController::onEvent);

    // Uses members, so it may be called only after self has been checked.
    const auto sameSession = [this, &token] {
        return !m_stopped && sessionToken() == token;
    };
    bool failed = false;
    try {
        ReadyFrame ready = co_await eventLink->connect(token);
        if (!self)
            co_return;
        // Taken out before the frame is moved into prepareReady, because the raw text is needed
        // later for the cache.
        QByteArray readyText = std::move(ready.text);
        PreparedReady prepared
            = co_await prepareReady(std::move(ready), m_appState.derived()->base());
        if (!self)
            co_return;
        // After a sign-out or a change of account during the waits, this snapshot belongs to the
        // old session and must not be shown.
        if (sameSession()) {
            m_retryAttempt = 0;
            m_appState.derived()->setReady(std::move(prepared.snapshot), std::move(prepared.maps));
            // Asks the link instead of assuming it is connected, since the socket may have dropped
            // while the snapshot was being prepared.
            m_appState.setConnectionState(eventLink->currentStatus());
            releaseHeldEvents();
            if (ReadyCache::isCacheableUserId(userId))
                saveReadyCache(userId, std::move(readyText));

            std::optional<StoatUser> user = selfFromReadyCache(userId);
            if (!user) {
                if (!m_state.user())
                    fireAndForget(refreshSelf());
            } else {
                // The read has a limit because m_connecting is still set here: a storage that does
                // not answer would otherwise block every later attempt.
                const std::optional<QString> presence = co_await readWithin(
                    m_storage, storage_keys::selfPresence, m_options.selfPresenceReadLimit);
                if (!self)
                    co_return;
                if (sameSession()) {
                    if (presence == kInvisible && !user->presence())
                        user = user->copyWith(std::nullopt, kInvisible);
                    publish(m_state.copyWith(user));
                }
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Events of an attempt whose snapshot was not published have nothing
    // to apply to.
    m_holdingEvents = false;
    m_heldEvents.clear();
    if (failed && sameSession())
        m_appState.setConnectionState(WsStatus::disconnected);

    // Cleared before the follow-up below, as connectOnce would return at once if it were still
    // set.
    m_connecting = false;
    if (m_stopped || !m_state.session())
        co_return;
    // If account B signs in while the attempt for A is waiting, B's own connectOnce returns at
    // once because of m_connecting. The tokens then differ here, and the connection for B is
    // started now.
    if (sessionToken() == token) {
        if (link()->currentStatus() != WsStatus::connected)
            scheduleRetry();
    } else {
        fireAndForget(connectOnce());
    }
}

// The delay is taken from the count before it is raised, so the first retry uses attempt 0 and the
// next one attempt 1. Restarting the single timer keeps at most one retry pending.
void AuthController::scheduleRetry()
{
    if (m_stopped)
        return;
    m_retryTimer.stop();
    m_retryWaitSeconds = reconnectDelaySeconds(m_retryAttempt);
    ++m_retryAttempt;
    // retrySecond is the real length of one counted second: a wait of 4 with a retrySecond of 10
    // ms fires after 40 ms.
    m_retryTimer.start(m_retryWaitSeconds * m_options.retrySecond);
}

// The state may have changed while the timer ran, so the conditions are tested again. An attempt
// already under way schedules its own retry if it fails.
void AuthController::onRetryTimer()
{
    if (m_stopped || m_connecting || link()->currentStatus() == WsStatus::connected)
        return;
    emit retryStarted(m_retryWaitSeconds);
    fireAndForget(connectOnce());
}

void AuthController::onSocketDown()
{
    if (m_stopped)
        return;
    m_appState.setConnectionState(WsStatus::disconnected);
    scheduleRetry();
}

void AuthController::onEvent(const boost::json::object &event)
{
    if (m_holdingEvents) {
        m_heldEvents.append(event);
        return;
    }
    m_appState.events()->route(event);
}

void AuthController::releaseHeldEvents()
{
    // Cleared first, or onEvent would put the events back on hold instead of routing them.
    m_holdingEvents = false;
    const QList<boost::json::object> held = std::exchange(m_heldEvents, {});
    for (const boost::json::object &event : held) {
        // Routing an event can end the session: loggedOut leads to signOut, which sets m_stopped.
        // The events after it are then dropped.
        if (m_stopped)
            return;
        onEvent(event);
    }
}

void AuthController::saveReadyCache(const QString &userId, QByteArray readyText)
{
    // One writer thread: saves land in order and the last one stays. The
    // text is freed there too.
    m_cacheWriter.start(
        [cache = m_readyCache, userId, text = std::move(readyText)] { cache.save(userId, text); });
}

// Connects anew even when the link is up, since a new snapshot comes with a new connection. If an
// attempt is already running, it returns without waiting for that one.
QCoro::Task<void> AuthController::refreshReady()
{
    if (!m_state.session())
        co_return;
    m_retryTimer.stop();
    m_retryAttempt = 0;
    co_await connectOnce();
}

QCoro::Task<void> AuthController::reconnectIfDown()
{
    if (m_stopped || !m_state.session() || m_connecting)
        co_return;
    EventClient *eventLink = link();
    // A live link is kept and merely pinged. One that reports connected but is stale is treated
    // like a lost one and replaced at once, without the retry delay.
    if (eventLink->currentStatus() == WsStatus::connected && !eventLink->isStale()) {
        eventLink->pingNow();
        co_return;
    }
    m_retryTimer.stop();
    m_retryAttempt = 0;
    co_await connectOnce();
}

// ---- sign-out ----------------------------------------------------------------

QCoro::Task<void> AuthController::handleSessionExpired()
{
    // signOut sets m_stopped at its start, so a loggedOut signal raised during a sign-out does not
    // begin a second one.
    if (m_stopped)
        co_return;
    co_await signOut(false);
}

QCoro::Task<void> AuthController::logout()
{
    co_await signOut(true);
}

// The order matters. m_stopped and the cut subscriptions come first, so closing the socket does
// not schedule a reconnect. The token is cleared after the logout request, which is made in its
// name. The empty state is published last, when storage and snapshot are already cleared.
QCoro::Task<void> AuthController::signOut(bool atServer)
{
    QPointer<AuthController> self(this);
    m_stopped = true;
    m_retryTimer.stop();
    QObject::disconnect(m_statusSubscription);
    QObject::disconnect(m_eventsSubscription);

    // Errors here and at the server's logout are ignored, so that the user can sign out locally
    // without a network.
    try {
        co_await link()->disconnect();
    } catch (...) { }
    if (!self)
        co_return;
    if (atServer) {
        try {
            co_await client()->logout();
        } catch (...) { }
        if (!self)
            co_return;
    }
    client()->setToken(std::nullopt);
    // A copy, so the three deletions finish even if the controller is destroyed between them.
    const SafeStorage storage = m_storage;
    co_await deleteQuietly(storage, storage_keys::sessionJson);
    co_await deleteQuietly(storage, storage_keys::userPhone);
    co_await deleteQuietly(storage, storage_keys::selfPresence);
    if (!self)
        co_return;
    m_appState.setReady(std::nullopt);
    m_appState.setConnectionState(WsStatus::disconnected);
    if (m_state.session()) {
        // Now, and again after any save still on its way.
        const QString userId = m_state.session()->userId();
        m_readyCache.remove(userId);
        // The writer has one thread, so this removal runs after any save queued before it and
        // deletes the file that save wrote.
        m_cacheWriter.start([cache = m_readyCache, userId] { cache.remove(userId); });
    }
    publish(AuthState());
}

QCoro::Task<void> AuthController::deleteAccount()
{
    QPointer<AuthController> self(this);
    // If the server refuses, the exception passes to the caller and the user stays signed in.
    co_await client()->deleteAccount();
    if (self)
        co_await logout();
}

// ---- account operations -------------------------------------------------------

QCoro::Task<bool> AuthController::refreshSelf()
{
    if (!m_state.session() || m_stopped)
        co_return false;
    QPointer<AuthController> self(this);
    const QString token = m_state.session()->token();
    try {
        const StoatUser user = co_await fetchSelf(client(), m_storage);
        // The answer is dropped if the session ended or changed while it was on its way, so one
        // account's user can't appear under another.
        if (self && !m_stopped && sessionToken() == token) {
            publish(m_state.copyWith(user));
            co_return true;
        }
    } catch (...) { }
    co_return false;
}

// Shows the new presence at once and puts the previous one back if the request fails. Returns no
// value on success, otherwise a text for the user.
QCoro::Task<std::optional<QString>> AuthController::setPresence(QString presence)
{
    QPointer<AuthController> self(this);
    const std::optional<QString> previous
        = m_state.user() ? m_state.user()->presence() : std::nullopt;
    if (m_state.user())
        publish(m_state.copyWith(m_state.user()->copyWith(std::nullopt, presence)));

    // A copy, because the write below follows a wait after which the controller may be gone.
    const SafeStorage storage = m_storage;
    std::exception_ptr failure;
    try {
        co_await client()->setPresence(presence);
        co_await storage.write(storage_keys::selfPresence, presence);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    // The user is tested again, since a sign-out may have cleared it during the request.
    if (self && previous && m_state.user())
        publish(m_state.copyWith(m_state.user()->copyWith(std::nullopt, previous)));
    if (isHttpStatus(failure, { 429 }))
        co_return QStringLiteral("切换太频繁，请等几秒再试");
    co_return QStringLiteral("切换失败，请重试");
}

QCoro::Task<bool> AuthController::setStatus(QString text)
{
    QPointer<AuthController> self(this);
    // The status edit sends a presence along with the text, so the current one is passed to keep
    // it; Online stands in when none is known.
    const QString presence = m_state.user() && m_state.user()->presence()
        ? *m_state.user()->presence()
        : QStringLiteral("Online");
    try {
        StoatClient *stoat = client();
        co_await stoat->editSelfStatus(presence, text.trimmed());
        throwIfGone(self);
        const StoatUser user = co_await fetchSelf(stoat, m_storage);
        if (!self)
            co_return false;
        publish(m_state.copyWith(user));
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>>
AuthController::updateProfile(std::optional<QString> avatarId,
                              std::optional<QString> currentPassword,
                              std::optional<QString> newUsername)
{
    QPointer<AuthController> self(this);
    std::exception_ptr failure;
    try {
        StoatClient *stoat = client();
        // A name equal to the current one counts as no change, so it asks for no password and
        // sends no request.
        if (newUsername && (!m_state.user() || *newUsername != m_state.user()->username())) {
            const std::optional<QString> phone = co_await m_storage.read(storage_keys::userPhone);
            throwIfGone(self);
            // A stored number means the account signed in by phone, and the number takes the place
            // of the password. Without either, the method returns before anything is changed, the
            // avatar included.
            if (phone && !phone->isEmpty()) {
                co_await stoat->editUsername(*phone, *newUsername);
            } else if (!currentPassword || currentPassword->isEmpty()) {
                co_return QStringLiteral("请输入当前账号密码");
            } else {
                co_await stoat->editUsernameWithPassword(*currentPassword, *newUsername);
            }
            throwIfGone(self);
        }
        if (avatarId) {
            co_await stoat->editSelfAvatar(*avatarId);
            throwIfGone(self);
        }
        const StoatUser user = co_await fetchSelf(stoat, m_storage);
        // No exception here if the controller is gone: the edits have been made, so the result is
        // still success.
        if (self)
            publish(m_state.copyWith(user));
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &e) {
        // A missing status becomes 0 and is reported as a network failure. Codes without their own
        // text show the number: 503 gives 保存失败（503），请重试.
        switch (const int status = e.statusCode().value_or(0)) {
        case 0:
            co_return QStringLiteral("网络连接失败，请检查网络后重试");
        case 400:
        case 422:
            co_return QStringLiteral("用户名格式不合规或已被占用");
        case 401:
            co_return QStringLiteral("登录已失效，请重新登录");
        case 429:
            co_return QStringLiteral("操作太频繁，请等几秒再试");
        default:
            co_return QStringLiteral("保存失败（%1），请重试").arg(status);
        }
    } catch (...) {
        co_return QStringLiteral("保存失败，请重试");
    }
}

// Makes the same test as updateProfile, so a form can ask for the password exactly when a rename
// will need it.
QCoro::Task<bool> AuthController::requiresUsernamePassword()
{
    const std::optional<QString> phone = co_await m_storage.read(storage_keys::userPhone);
    co_return !phone || phone->isEmpty();
}

// Takes back the flag that signIn sets after a phone sign-in.
void AuthController::clearJustLoggedInByPhone()
{
    publish(m_state.copyWith(std::nullopt, std::nullopt, false));
}

} // namespace zuvo
