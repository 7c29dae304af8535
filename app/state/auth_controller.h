#pragma once

#include "core/models/session.h"
#include "core/models/stoat_user.h"
#include "core/storage/safe_storage.h"
#include "core/ws/event_client.h"
#include "state/auth_state.h"
#include "state/ready_cache.h"
#include "state/session_options.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <exception>
#include <functional>
#include <optional>

namespace zuvo {

class AppState;
class StoatClient;

// The session controller: signs in (QR session, phone and SMS code, account
// and password), restores the stored session at start, keeps the event link
// connected with back-off while signed in, publishes each Ready snapshot and
// every server event on the session scope, keeps the per-user Ready cache,
// ends the session on the server's "Logout" frame or an unauthorised answer,
// and offers the account operations of the profile screens.
//
// Operations that screens call answer a flag or an error text and never
// throw, except deleteAccount(), which passes the HTTP client's error on.
class AuthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
    Q_PROPERTY(zuvo::AuthState state READ state NOTIFY stateChanged)

public:
    AuthController(AppState &appState, SafeStorage storage, SessionOptions options,
                   QObject *parent = nullptr);
    ~AuthController() override;

    const AuthState &state() const { return m_state; }

    // At start: the stored session, its user and its cached snapshot; then
    // the link. Stays signed out when nothing usable is stored.
    QCoro::Task<void> restore();

    // Sign-ins, each against the instance of the given host. True when signed
    // in; otherwise the state carries the user-facing error.
    QCoro::Task<bool> login(QString host, QString account, QString password);
    QCoro::Task<bool> loginByPhone(QString host, QString phone, QString code);
    QCoro::Task<bool> loginByQrSession(QString host, boost::json::object session);
    // None when the code was sent, else the text to show.
    QCoro::Task<std::optional<QString>> sendSmsCode(QString phone);

    // Ends the session here and, as far as it can be reached, on the server.
    QCoro::Task<void> logout();
    // Throws the HTTP client's error when the server refuses; then nothing
    // else happens. Signs out after a deletion.
    QCoro::Task<void> deleteAccount();
    // The forced sign-out: once per signed-in period.
    QCoro::Task<void> handleSessionExpired();

    // One fresh connection attempt (a new Ready snapshot); completes when it
    // has ended. Nothing when signed out or while an attempt runs.
    QCoro::Task<void> refreshReady();
    // Proves a link that looks healthy with a ping, reconnects one that is
    // down or stale.
    QCoro::Task<void> reconnectIfDown();

    // Fetches the own user again; true when it was published.
    QCoro::Task<bool> refreshSelf();
    QCoro::Task<std::optional<QString>> setPresence(QString presence);
    QCoro::Task<bool> setStatus(QString text);
    QCoro::Task<std::optional<QString>> updateProfile(std::optional<QString> avatarId,
                                                      std::optional<QString> currentPassword,
                                                      std::optional<QString> newUsername);
    // Whether a new user name needs the current password (not for accounts
    // of a phone sign-in).
    QCoro::Task<bool> requiresUsernamePassword();
    void clearJustLoggedInByPhone();

    // The text a failed sign-in shows.
    static QString friendlyError(const std::exception_ptr &error);

signals:
    void stateChanged();
    // A scheduled reconnection started after waiting this many seconds of
    // the back-off table.
    void retryStarted(int waitedSeconds);

private:
    enum class SignInKind { password, phone, qr };
    using SessionSource = std::function<QCoro::Task<Session>(StoatClient *client)>;

    QCoro::Task<bool> signIn(SignInKind kind, QString host, QString phone, SessionSource source);
    QCoro::Task<void> signOut(bool atServer);
    // The own user, invisible when that was the last presence set here.
    static QCoro::Task<StoatUser> fetchSelf(StoatClient *client, SafeStorage storage);
    QCoro::Task<void> loadReadyCache(QString userId);
    std::optional<StoatUser> selfFromReadyCache(const QString &userId) const;

    void startEvents();
    QCoro::Task<void> connectOnce();
    void scheduleRetry();
    void onRetryTimer();
    void onSocketDown();
    void onEvent(const boost::json::object &event);
    void releaseHeldEvents();
    void saveReadyCache(const QString &userId, QByteArray readyText);

    StoatClient *client() const;
    EventClient *link() const;
    std::optional<QString> sessionToken() const;
    void publish(AuthState state);

    AppState &m_appState;
    const SafeStorage m_storage;
    const SessionOptions m_options;
    const ReadyCache m_readyCache;
    AuthState m_state;

    QMetaObject::Connection m_eventsSubscription;
    // Events that came while the Ready before them was being built.
    bool m_holdingEvents = false;
    QList<boost::json::object> m_heldEvents;
    QThreadPool m_cacheWriter;
    QMetaObject::Connection m_statusSubscription;
    QTimer m_retryTimer;
    int m_retryWaitSeconds = 0; // of the pending retry
    bool m_stopped = false;
    bool m_connecting = false;
    int m_retryAttempt = 0;
};

} // namespace zuvo
