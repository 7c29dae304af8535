#pragma once

#include "core/compliance/compliance_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// What the agreement screen does: store the acceptance and report it, and
// open the agreement pages in the browser.
class ComplianceGateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::ComplianceService *service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(
        QString officialHost READ officialHost WRITE setOfficialHost NOTIFY officialHostChanged)

public:
    explicit ComplianceGateState(QObject *parent = nullptr);

    ComplianceService *service() const { return m_service; }
    void setService(ComplianceService *service);
    // The built-in official web host unless set otherwise.
    QString officialHost() const { return m_officialHost; }
    void setOfficialHost(const QString &host);

    // Stores the acceptance; accepted() follows once it is stored. A failed
    // write leaves the screen as it is. The button stays usable meanwhile.
    Q_INVOKABLE void accept();
    // Open the user agreement / the privacy policy externally; when that
    // fails the notice "无法打开链接" shows. Returns whether it opened.
    Q_INVOKABLE bool openTerms();
    Q_INVOKABLE bool openPrivacy();

signals:
    void serviceChanged();
    void officialHostChanged();
    void accepted();

private:
    QCoro::Task<void> acceptTask();
    bool openPage(const QUrl &url);

    QPointer<ComplianceService> m_service;
    QString m_officialHost;
};

} // namespace zuvo
