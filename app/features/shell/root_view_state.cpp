#include "features/shell/root_view_state.h"

#include "core/compliance/compliance_service.h"

#include <QDebug>
#include <QStringList>
#include <exception>

namespace zuvo {

RootViewState::RootViewState(QObject *parent)
    : QObject(parent)
{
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
    // The host goes in as the authority only; a host text that would change
    // the address's shape gives no address.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(m_instanceHost, QUrl::StrictMode);
    url.setPath(QStringLiteral("/download/"));
    if (m_instanceHost.isEmpty() || !url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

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

void RootViewState::applyMinVersion(const QString &runningVersion, const std::optional<QString> &minimum)
{
    if (minimum && versionLowerThan(runningVersion, *minimum))
        setForceUpdateVersion(*minimum);
}

void RootViewState::startRestore(ComplianceService *compliance)
{
    restore(compliance);
}

QCoro::Task<void> RootViewState::restore(ComplianceService *compliance)
{
    // Created at the first build and never re-run.
    if (m_restoreStarted)
        co_return;
    m_restoreStarted = true;

    QPointer<RootViewState> self(this);
    QPointer<ComplianceService> service(compliance);
    bool failed = !service;
    bool agreed = false;
    if (service) {
        try {
            agreed = co_await service->isAgreed();
        } catch (const std::exception &error) {
            qWarning() << "start-up restore failed:" << error.what();
            failed = true;
        }
    }
    if (!self)
        co_return;
    if (failed) {
        self->setRestoreStatus(RestoreStatus::Failed);
        co_return;
    }
    self->setAgreed(agreed);
    self->setRestoreStatus(RestoreStatus::Finished);
    if (agreed)
        emit self->consentAccepted();
}

void RootViewState::acceptConsent()
{
    emit consentAccepted();
    setAgreed(true);
}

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
