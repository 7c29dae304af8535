#pragma once

#include "core/storage/safe_storage.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace zuvo {

// The user's acceptance of the user agreement and the privacy policy, kept
// on the device. Written once, on acceptance; never removed by the app.
class ComplianceService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Compliance)
    QML_SINGLETON

public:
    explicit ComplianceService(SafeStorage storage, QObject *parent = nullptr);

    // Views reach the instance the application set up; until one is set up
    // they get one over the process-wide store.
    static void setShared(ComplianceService *service);
    static ComplianceService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // True exactly when the stored flag is "1".
    QCoro::Task<bool> isAgreed();
    // Stores the acceptance; failures of the store reach the caller.
    QCoro::Task<void> agree();

    // The agreement pages on the official web host; invalid when the host
    // is not a bare host.
    static QUrl termsUrl(const QString &officialHost);
    static QUrl privacyUrl(const QString &officialHost);

private:
    SafeStorage m_storage;
};

} // namespace zuvo
