/*
 * Tests the consent gate, the permission rationale dialog and the two information pages through
 * their QML. Each test starts with fresh in-memory storage, a service shared with QML and a new
 * harness. load() opens the gate window, the tests click items by object name, and consentFlag()
 * reads the storage directly to see what was kept. The information pages are loaded on their own,
 * without the gate.
 */
#include "core/compliance/compliance_service.h"
#include "core/compliance/permission_rationale.h"
#include "core/storage/safe_storage.h"
#include "qml_harness.h"
#include "quick_test_utils.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using zuvo::ComplianceService;
using zuvo::SafeStorage;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findNamed;
using zuvo::testing::QmlHarness;

namespace {

// The gate in a window of the application's size, dialogs included.
const QByteArray gateWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    id: window
    width: 1100; height: 720; visible: true
    signal accepted()
    ComplianceGate {
        objectName: "gate"
        anchors.fill: parent
        service: Compliance
        officialHost: "zuvo.example.cn"
        onAccepted: window.accepted()
    }
}
)";

} // namespace

class TestComplianceViews : public QObject
{
    Q_OBJECT

private slots:
    // The service is shared before the harness exists, so QML never finds Compliance unset. The
    // consent checks rely on the service and m_storage working on the same stored data.
    void init()
    {
        m_storage = SafeStorage::inMemory();
        m_service = std::make_unique<ComplianceService>(m_storage);
        ComplianceService::setShared(m_service.get());
        m_harness = std::make_unique<QmlHarness>();
    }

    // Taken down from the outside in: first the window, then its engine, then the shared pointer
    // and the service. In another order, live QML could still reach a deleted service.
    void cleanup()
    {
        m_root.reset();
        m_harness.reset();
        ComplianceService::setShared(nullptr);
        m_service.reset();
    }

    void acceptingStoresTheFlagThenReports()
    {
        QmlHarness &harness = *m_harness;
        QObject *root = load(harness);
        QVERIFY(root);
        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy accepted(root, SIGNAL(accepted()));

        QVERIFY(clickItem(findItem(root, QStringLiteral("acceptButton"))));
        QTRY_COMPARE(accepted.count(), 1);
        // Compared without polling, so the flag must already be readable when the gate reports
        // acceptance.
        QCOMPARE(consentFlag(), QStringLiteral("1"));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void refusingAsksBeforeLeaving()
    {
        QmlHarness &harness = *m_harness;
        QObject *root = load(harness);
        QVERIFY(root);
        // Qt.quit() in QML emits this signal on the engine, so leaving can be counted without
        // ending the test run.
        QSignalSpy quit(&harness.engine(), &QQmlEngine::quit);
        QObject *dialog = findNamed(root, QStringLiteral("exitConfirmDialog"));
        QVERIFY(dialog);

        // "返回": the gate stays, nothing is stored.
        QVERIFY(clickItem(findItem(root, QStringLiteral("refuseButton"))));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("退出 ZUVONelu？"));
        // It cannot be dismissed by a tap beside it.
        QTest::mouseClick(qobject_cast<QQuickWindow *>(root), Qt::LeftButton, {}, QPoint(5, 5));
        // Gives a wrongly started closing a moment to show before the dialog is checked.
        QTest::qWait(50);
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY(clickItem(findItem(root, QStringLiteral("exitBack"))));
        // visible turns false when the exit transition has finished, so the second click on the
        // refuse button is not caught by a closing dialog.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(quit.count(), 0);

        // "退出": the application is asked to end; still nothing is stored.
        QVERIFY(clickItem(findItem(root, QStringLiteral("refuseButton"))));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(clickItem(findItem(root, QStringLiteral("exitConfirm"))));
        QTRY_COMPARE(quit.count(), 1);
        // An empty optional means there is no entry at all, which differs from a stored refusal.
        QCOMPARE(consentFlag(), std::optional<QString>());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void rationaleAnswersWhatTheUserChose_data()
    {
        // Either the object name of a button or one of the words "backdrop" and "escape", which
        // the test turns into input on the window.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("result");
        QTest::newRow("继续授权") << QStringLiteral("rationaleContinue") << true;
        QTest::newRow("暂不授权") << QStringLiteral("rationaleDecline") << false;
        QTest::newRow("tap beside it") << QStringLiteral("backdrop") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
    }

    void rationaleAnswersWhatTheUserChose()
    {
        QFETCH(QString, action);
        QFETCH(bool, result);
        QmlHarness &harness = *m_harness;
        QObject *root = load(harness);
        QVERIFY(root);
        auto *window = qobject_cast<QQuickWindow *>(root);
        QObject *gate = findNamed(root, QStringLiteral("gate"));

        // The coroutine runs up to its first suspension right here, which is why the dialog can be
        // looked up on the next line. Its answer is collected at the end.
        auto task = zuvo::showPermissionRationale(
            gate, QStringLiteral("<i>可随时在系统设置中关闭</i>"),
            QStringLiteral("用于校验双方距离"), QStringLiteral("定位权限"));
        QObject *dialog = findNamed(root, QStringLiteral("permissionRationaleDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("定位权限"));
        // The note passed in holds <i> tags; plain text format shows them literally instead of
        // applying them.
        QCOMPARE(findItem(root, QStringLiteral("rationaleNote"))->property("textFormat").toInt(),
                 int(Qt::PlainText));

        if (action == QLatin1String("backdrop"))
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 300));
        else if (action == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QVERIFY(clickItem(findItem(root, action)));
        // Runs the event loop until the dialog has answered. The task is moved because it cannot
        // be copied.
        QCOMPARE(QCoro::waitFor(std::move(task)), result);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void informationPagesLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        // The counts are fixed, so adding or removing a card means changing the row here.
        QTest::addColumn<int>("cards");
        QTest::newRow("permissions")
            << QStringLiteral("PermissionListPage.qml") << QStringLiteral("权限调用清单") << 7;
        QTest::newRow("personal information")
            << QStringLiteral("PersonalInfoListPage.qml") << QStringLiteral("个人信息清单") << 8;
    }

    void informationPagesLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(int, cards);
        QmlHarness harness;
        QObject *page
            = harness.load(QmlHarness::moduleUrl(QStringLiteral("features/compliance/") + file));
        QVERIFY(page);
        QCOMPARE(findNamed(page, QStringLiteral("appBarTitle"))->property("text").toString(),
                 title);
        QCOMPARE(findNamed(page, QStringLiteral("infoList"))->property("count").toInt(), cards);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

private:
    // The key must match the one the service writes. waitFor() lets a plain test function read
    // from the asynchronous storage.
    std::optional<QString> consentFlag()
    {
        return QCoro::waitFor(m_storage.read(QStringLiteral("compliance_agreed_ugc_v2")));
    }

    // Returns null if the QML fails to load or the window is not exposed. m_root keeps ownership,
    // so the returned pointer is valid until cleanup().
    QObject *load(QmlHarness &harness)
    {
        QQmlComponent component(&harness.engine());
        component.setData(gateWindow, QUrl(QStringLiteral("qrc:/test/GateWindow.qml")));
        m_root.reset(component.create());
        if (!m_root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return m_root.get();
    }

    // Replaced in init(), so no flag carries over from one test to the next.
    SafeStorage m_storage = SafeStorage::inMemory();
    std::unique_ptr<ComplianceService> m_service;
    std::unique_ptr<QmlHarness> m_harness;
    std::unique_ptr<QObject> m_root;
};

QTEST_MAIN(TestComplianceViews)
#include "tst_compliance_views.moc"
