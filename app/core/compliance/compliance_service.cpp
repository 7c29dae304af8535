/*
 * Keeps the acceptance flag in storage and builds the agreement page addresses. agree() writes the
 * value that isAgreed() compares with, so the two must change together. QML and C++ share one
 * instance through a guarded global pointer.
 */
#include "core/compliance/compliance_service.h"

#include "core/platform/web_address.h"

#include <QCoreApplication>
#include <QPointer>

namespace zuvo {

namespace {

// Becomes null when the instance is destroyed, after which create() makes a new one.
QPointer<ComplianceService> sharedService;

} // namespace

ComplianceService::ComplianceService(SafeStorage storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{ }

void ComplianceService::setShared(ComplianceService *service)
{
    // Takes no ownership: the caller keeps the service alive.
    sharedService = service;
}

ComplianceService *ComplianceService::create(QQmlEngine *, QJSEngine *)
{
    if (!sharedService)
        sharedService = new ComplianceService(SafeStorage(), QCoreApplication::instance());
    // Without this the QML engine could delete an object that C++ owns.
    QJSEngine::setObjectOwnership(sharedService, QJSEngine::CppOwnership);
    return sharedService;
}

QCoro::Task<bool> ComplianceService::isAgreed()
{
    // The store handle is copied so the read does not depend on this object.
    const SafeStorage storage = m_storage;
    const std::optional<QString> value = co_await storage.read(storage_keys::complianceAgreedUgcV2);
    // A missing flag or any other text, such as "true", means not agreed.
    co_return value &&*value == QLatin1String("1");
}

QCoro::Task<void> ComplianceService::agree()
{
    const SafeStorage storage = m_storage;
    // Awaited rather than detached, so a storage exception passes through this task to the caller.
    co_await storage.write(storage_keys::complianceAgreedUgcV2, QStringLiteral("1"));
}

QUrl ComplianceService::termsUrl(const QString &officialHost)
{
    return httpsPageUrl(officialHost, QStringLiteral("/terms/"));
}

QUrl ComplianceService::privacyUrl(const QString &officialHost)
{
    return httpsPageUrl(officialHost, QStringLiteral("/privacy/"));
}

} // namespace zuvo
