#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace zuvo {

// The part of the secure key-value store that the consent flag needs.
class ConsentStore
{
public:
    virtual ~ConsentStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
};

// The user's acceptance of the user agreement and the privacy policy, kept
// on the device. Written once, on acceptance; never removed by the app.
class ComplianceService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Compliance)
    QML_SINGLETON

public:
    static constexpr auto agreedKey = "compliance_agreed_ugc_v2";

    explicit ComplianceService(std::shared_ptr<ConsentStore> store, QObject *parent = nullptr);

    // Views reach the instance the application set up; until one is set up
    // they get one over a store that lives in memory only.
    static void setShared(ComplianceService *service);
    static ComplianceService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // True exactly when the stored flag is "1".
    QCoro::Task<bool> isAgreed();
    // Stores the acceptance; failures of the store reach the caller.
    QCoro::Task<void> agree();

    // The agreement pages on the official web host.
    static QUrl termsUrl(const QString &officialHost);
    static QUrl privacyUrl(const QString &officialHost);

private:
    std::shared_ptr<ConsentStore> m_store;
};

} // namespace zuvo
