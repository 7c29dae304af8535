/*
 * Backs the agreement screen: it passes acceptance to the compliance service and opens the two
 * agreement pages. accept() starts a coroutine that signals accepted() only after the service's
 * write has finished. The page methods build their address from the current official host and
 * share one failure path.
 */
#include "core/compliance/compliance_gate_state.h"

#include "config/built_in_settings.h"
#include "core/compliance/compliance_service.h"
#include "core/widgets/snack_bar.h"

#include <QDebug>
#include <QDesktopServices>
#include <exception>

namespace zuvo {

ComplianceGateState::ComplianceGateState(QObject *parent)
    : QObject(parent), m_officialHost(settings::officialWebHost())
{ }

void ComplianceGateState::setService(ComplianceService *service)
{
    // Setting the same value emits nothing, so bindings are not re-evaluated needlessly.
    if (m_service == service)
        return;
    m_service = service;
    emit serviceChanged();
}

void ComplianceGateState::setOfficialHost(const QString &host)
{
    if (m_officialHost == host)
        return;
    m_officialHost = host;
    emit officialHostChanged();
}

void ComplianceGateState::accept()
{
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    // Errors must therefore be dealt with inside it.
    acceptTask();
}

QCoro::Task<void> ComplianceGateState::acceptTask()
{
    // This object may be destroyed while the write is suspended, so members are not touched after
    // the co_await except through this guard.
    QPointer<ComplianceGateState> self(this);
    QPointer<ComplianceService> service = m_service;
    if (!service)
        co_return;
    try {
        co_await service->agree();
    } catch (const std::exception &error) {
        qWarning() << "consent could not be stored:" << error.what();
        co_return;
    }
    if (self)
        emit self->accepted();
}

bool ComplianceGateState::openTerms()
{
    return openPage(ComplianceService::termsUrl(m_officialHost));
}

bool ComplianceGateState::openPrivacy()
{
    return openPage(ComplianceService::privacyUrl(m_officialHost));
}

bool ComplianceGateState::openPage(const QUrl &url)
{
    // The validity test comes first, so an invalid address never reaches the desktop.
    if (url.isValid() && QDesktopServices::openUrl(url))
        return true;
    if (SnackBar *snackBar = SnackBar::of(this))
        snackBar->show(QStringLiteral("无法打开链接"));
    return false;
}

} // namespace zuvo
