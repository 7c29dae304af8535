#pragma once

#include "core/compliance/compliance_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;
class StoatClient;

// Which screen the root view shows, from the start-up restore, the version
// check, the consent and the session. The first rule that applies wins:
// restore running, restore failed, forced update, consent, sign-in, home.
class RootViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(RestoreStatus restoreStatus READ restoreStatus WRITE setRestoreStatus NOTIFY
                   restoreStatusChanged)
    Q_PROPERTY(QString forceUpdateVersion READ forceUpdateVersion WRITE setForceUpdateVersion NOTIFY
                   forceUpdateVersionChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    Q_PROPERTY(bool hasSession READ hasSession WRITE setHasSession NOTIFY hasSessionChanged)
    Q_PROPERTY(
        QString instanceHost READ instanceHost WRITE setInstanceHost NOTIFY instanceHostChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString forceUpdateMessage READ forceUpdateMessage NOTIFY forceUpdateVersionChanged)
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY instanceHostChanged)

public:
    enum class RestoreStatus { Running, Failed, Finished };
    Q_ENUM(RestoreStatus)
    enum class View { Progress, RestoreFailed, ForceUpdate, Consent, SignIn, Home };
    Q_ENUM(View)

    explicit RootViewState(QObject *parent = nullptr);

    // The session scope the switch follows: its host and whether it is
    // signed in; the restore also brings back its stored session, theme mode
    // and font scale, and checks the version on its HTTP client. Without
    // one the restore reads the consent and runs the added steps only.
    AppState *session() const;
    void setSession(AppState *session);

    RestoreStatus restoreStatus() const { return m_restoreStatus; }
    void setRestoreStatus(RestoreStatus status);
    // The server's minimum version when the running one is lower; empty
    // while no update is forced.
    QString forceUpdateVersion() const { return m_forceUpdateVersion; }
    void setForceUpdateVersion(const QString &version);
    // Starts true so the consent gate never flashes before the restore.
    bool agreed() const { return m_agreed; }
    void setAgreed(bool agreed);
    bool hasSession() const { return m_hasSession; }
    void setHasSession(bool hasSession);
    QString instanceHost() const { return m_instanceHost; }
    void setInstanceHost(const QString &host);

    View view() const { return m_view; }
    QString forceUpdateMessage() const;
    // The download page on the instance host; invalid without a host.
    QUrl downloadUrl() const;

    // a < b on the first three dot-separated numbers; a part that is not a
    // number, or is missing, counts as 0; anything after the third is ignored.
    Q_INVOKABLE static bool versionLowerThan(const QString &a, const QString &b);
    // The version check's answer: forces the update when running < minimum.
    void applyMinVersion(const QString &runningVersion, const std::optional<QString> &minimum);

    // A restore step that runs beside the consent read (the session, the
    // theme mode, the font scale); it fails by throwing.
    using RestoreStep = std::function<QCoro::Task<void>()>;

    // Set up before the restore starts.
    void addRestoreStep(RestoreStep step);
    void setVersionCheckTimeoutMs(int ms) { m_versionCheckTimeoutMs = ms; }
    static constexpr int defaultVersionCheckTimeoutMs = 5000;

    // The start-up restore, once per run: the consent read and the added
    // steps run together; the first failure shows the start-up error at once
    // and ends it (final for the run). Then the version check (failures and
    // its time limit leave the version unchecked), then `restoreStatus`
    // becomes Finished and, with consent given, consentAccepted() follows.
    QCoro::Task<void> restore(ComplianceService *compliance);
    Q_INVOKABLE void startRestore(ComplianceService *compliance);

    // The consent gate reported acceptance.
    Q_INVOKABLE void acceptConsent();

signals:
    void sessionChanged();
    void restoreStatusChanged();
    void forceUpdateVersionChanged();
    void agreedChanged();
    void hasSessionChanged();
    void instanceHostChanged();
    void viewChanged();
    // Consent was given, at the restore or at the gate: the moment to start
    // what needs consent (the push bridges). Once per run.
    void consentAccepted();

private:
    void updateView();
    void failRestore();
    void signalConsent();
    static QCoro::Task<void> readConsent(QPointer<RootViewState> self,
                                         QPointer<ComplianceService> service);
    static QCoro::Task<bool> runStep(QPointer<RootViewState> self, RestoreStep step);
    // The session's minimum version of this build, or none (also without a
    // session, and at the time limit).
    static QCoro::Task<std::optional<QString>> fetchMinVersion(QPointer<StoatClient> client,
                                                               int timeoutMs);

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_sessionConnections;
    RestoreStatus m_restoreStatus = RestoreStatus::Running;
    QString m_forceUpdateVersion;
    bool m_agreed = true;
    bool m_hasSession = false;
    QString m_instanceHost;
    View m_view = View::Progress;
    bool m_restoreStarted = false;
    bool m_consentSignalled = false;
    std::vector<RestoreStep> m_restoreSteps;
    int m_versionCheckTimeoutMs = defaultVersionCheckTimeoutMs;
};

} // namespace zuvo
