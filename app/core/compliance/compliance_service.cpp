#include "core/compliance/compliance_service.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace zuvo {

namespace {

class MemoryConsentStore final : public ConsentStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const auto it = m_values.constFind(key);
        co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return;
    }

private:
    QHash<QString, QString> m_values;
};

QPointer<ComplianceService> sharedService;

QUrl pageUrl(const QString &officialHost, const QString &path)
{
    // The host is a built-in setting; anything but a bare host makes no page.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(officialHost, QUrl::StrictMode);
    url.setPath(path);
    if (officialHost.isEmpty() || !url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

ComplianceService::ComplianceService(std::shared_ptr<ConsentStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

void ComplianceService::setShared(ComplianceService *service)
{
    sharedService = service;
}

ComplianceService *ComplianceService::create(QQmlEngine *, QJSEngine *)
{
    if (!sharedService)
        sharedService = new ComplianceService(std::make_shared<MemoryConsentStore>(),
                                              QCoreApplication::instance());
    QJSEngine::setObjectOwnership(sharedService, QJSEngine::CppOwnership);
    return sharedService;
}

QCoro::Task<bool> ComplianceService::isAgreed()
{
    const std::optional<QString> value = co_await m_store->read(QLatin1String(agreedKey));
    co_return value && *value == QLatin1String("1");
}

QCoro::Task<void> ComplianceService::agree()
{
    co_await m_store->write(QLatin1String(agreedKey), QStringLiteral("1"));
}

QUrl ComplianceService::termsUrl(const QString &officialHost)
{
    return pageUrl(officialHost, QStringLiteral("/terms/"));
}

QUrl ComplianceService::privacyUrl(const QString &officialHost)
{
    return pageUrl(officialHost, QStringLiteral("/privacy/"));
}

} // namespace zuvo
