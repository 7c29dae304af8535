/*
 * Exercises the stored consent flag, the gate that reports acceptance, and the opening of the
 * agreement pages. The storage tests run a service over in-memory storage and block on its
 * coroutines with QCoro::waitFor. The gate is given a service by pointer and announces acceptance
 * through a signal, so those checks let the event loop run. Page opening is observed through a
 * replaced URL handler, or through the snack bar when no page can be opened.
 */
#include "config/built_in_settings.h"
#include "core/compliance/compliance_gate_state.h"
#include "core/compliance/compliance_service.h"
#include "core/widgets/snack_bar.h"
#include "qml_harness.h"
#include "storage_test_utils.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

using zuvo::ComplianceGateState;
using zuvo::ComplianceService;
using zuvo::SafeStorage;
using zuvo::testing::QmlHarness;

// Stands in for the browser: records what would have been opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to be a slot, since QDesktopServices calls the handler by its method name through the
    // meta-object system.
    void openUrl(const QUrl &url) { opened.append(url); }
};

class TestCompliance : public QObject
{
    Q_OBJECT

private slots:
    // The match is exact: " 1" is not trimmed and "true" is not read as a boolean. The stored
    // column separates a missing key from a key that holds an empty value.
    void onlyTheTextOneCountsAsAgreed_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("nothing stored") << false << QString() << false;
        QTest::newRow("1") << true << QStringLiteral("1") << true;
        QTest::newRow("true") << true << QStringLiteral("true") << false;
        QTest::newRow("empty") << true << QString() << false;
        QTest::newRow("1 with space") << true << QStringLiteral(" 1") << false;
        QTest::newRow("0") << true << QStringLiteral("0") << false;
    }

    void onlyTheTextOneCountsAsAgreed()
    {
        QFETCH(bool, stored);
        QFETCH(QString, value);
        QFETCH(bool, agreed);
        SafeStorage storage = SafeStorage::inMemory();
        if (stored)
            QCoro::waitFor(storage.write(QStringLiteral("compliance_agreed_ugc_v2"), value));
        ComplianceService service(storage);
        QCOMPARE(QCoro::waitFor(service.isAgreed()), agreed);
    }

    void agreeStoresOneUnderTheConsentKey()
    {
        SafeStorage storage = SafeStorage::inMemory();
        ComplianceService service(storage);
        QCoro::waitFor(service.agree());
        QCOMPARE(QCoro::waitFor(storage.read(QStringLiteral("compliance_agreed_ugc_v2"))),
                 QStringLiteral("1"));
        QVERIFY(QCoro::waitFor(service.isAgreed()));
    }

    void acceptReportsOnlyAfterTheFlagIsStored()
    {
        // Declared before the gate, which keeps only a pointer to it, so the service outlives its
        // user.
        ComplianceService failing(zuvo::testing::unwritableStorage());
        ComplianceGateState gate;
        gate.setService(&failing);
        QSignalSpy accepted(&gate, &ComplianceGateState::accepted);
        gate.accept();
        // A signal that must not come cannot be waited for, so the loop runs for a short fixed
        // time before the count is checked.
        QTest::qWait(20);
        QCOMPARE(accepted.count(), 0); // the gate stays

        SafeStorage storage = SafeStorage::inMemory();
        ComplianceService service(storage);
        // The same gate and spy are used again, which shows that a failed attempt does not block a
        // later one. The count of 1 belongs to the second service alone.
        gate.setService(&service);
        gate.accept();
        QTRY_COMPARE(accepted.count(), 1);
        QCOMPARE(QCoro::waitFor(storage.read(QStringLiteral("compliance_agreed_ugc_v2"))),
                 QStringLiteral("1"));
    }

    void agreementPagesOpenOnTheOfficialHost()
    {
        UrlRecorder browser;
        // The handler is registered for the whole process, and while it is set https addresses go
        // to the recorder and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
        ComplianceGateState gate;
        // Read before setOfficialHost(), so this is the default host.
        QCOMPARE(gate.officialHost(), zuvo::settings::officialWebHost());
        gate.setOfficialHost(QStringLiteral("zuvo.example.cn"));
        QVERIFY(gate.openTerms());
        QVERIFY(gate.openPrivacy());
        // Removed ahead of the comparison, because a failing QCOMPARE returns from the function at
        // once.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened,
                 (QList<QUrl> { QUrl(QStringLiteral("https://zuvo.example.cn/terms/")),
                                QUrl(QStringLiteral("https://zuvo.example.cn/privacy/")) }));
    }

    void pageThatCannotOpenShowsTheNotice_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("no host") << QString();
        QTest::newRow("not a bare host") << QStringLiteral("evil.example/x?y=");
    }

    void pageThatCannotOpenShowsTheNotice()
    {
        QFETCH(QString, host);
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import Zuvo\nComplianceGateState {}", QUrl());
        // Declared after the harness and the component, so the gate is destroyed before the engine
        // it was created in.
        std::unique_ptr<QObject> object(component.create());
        auto *gate = qobject_cast<ComplianceGateState *>(object.get());
        // Also catches QML that failed to load, since create() then gives null and the cast passes
        // it on.
        QVERIFY(gate);
        gate->setOfficialHost(host);

        QVERIFY(!gate->openTerms());
        zuvo::SnackBar *bar = zuvo::SnackBar::of(gate);
        QVERIFY(bar && bar->isShowing());
        QCOMPARE(bar->text(), QStringLiteral("无法打开链接"));
        QCOMPARE(bar->currentDurationMs(), 4000);
    }
};

// Unlike the guiless variant this creates a GUI application, which QDesktopServices and the QML
// harness build on.
QTEST_MAIN(TestCompliance)
#include "tst_compliance.moc"
