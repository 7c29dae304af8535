#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// Another application's request to sign its user in with this account: the
// request is fetched once, the user approves or cancels, the one decision
// goes to the server, and the requesting application's https address is
// opened to hand the user back. The page stays bound to the account that
// was signed in when it opened.
class ConnectedLoginPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString requestId READ requestId WRITE setRequestId NOTIFY requestIdChanged REQUIRED)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(bool requestPhone READ requestPhone NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(bool deciding READ deciding NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool decided READ decided NOTIFY changed)

public:
    enum class Phase { Fetching, Expired, Shown };
    Q_ENUM(Phase)

    using OpenExternal = std::function<bool(const QUrl &)>;

    explicit ConnectedLoginPageState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    QString requestId() const { return m_requestId; }
    void setRequestId(const QString &requestId);

    // Expired while the signed-in account is not the one the page opened
    // with, whatever the fetch brought.
    Phase phase() const;
    QString appName() const { return m_appName; }
    bool requestPhone() const { return m_requestPhone; }
    QString username() const;
    bool deciding() const { return m_deciding; }
    QString errorText() const { return m_errorText; }
    // The decision was recorded; only the hand-back is left.
    bool decided() const { return m_returnUri.has_value(); }

    // "确认授权" (shares the phone when it was asked for) and "取消".
    Q_INVOKABLE void approve();
    Q_INVOKABLE void cancel();

    // Opens the hand-back address outside the application; the system's
    // handler unless a test sets its own.
    void setOpenExternal(OpenExternal open) { m_openExternal = std::move(open); }

Q_SIGNALS:
    void sessionChanged();
    void requestIdChanged();
    void changed();
    // The user was handed back: the page closes.
    void finished();

private:
    void start();
    void decide(bool approved, bool sharePhone);
    static QCoro::Task<void> fetch(QPointer<ConnectedLoginPageState> self);
    static QCoro::Task<void> decideTask(QPointer<ConnectedLoginPageState> self, bool approved,
                                        bool sharePhone);
    QString currentUserId() const;

    QPointer<AppState> m_session;
    QString m_requestId;
    bool m_started = false;
    bool m_fetched = false;
    bool m_fetchFailed = false;
    QString m_accountId;
    QString m_appName;
    bool m_requestPhone = false;
    bool m_deciding = false;
    QString m_errorText;
    std::optional<QUrl> m_returnUri;
    OpenExternal m_openExternal;
};

} // namespace zuvo
