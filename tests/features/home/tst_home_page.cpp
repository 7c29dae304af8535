#include "features/home/home_page_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using zuvo::AppState;
using zuvo::HomePageState;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;

namespace {

const QByteArray homeWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 1100; height: 684; visible: true
    HomePage { anchors.fill: parent }
}
)";

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    // A progress indicator until the first snapshot, then the home screen;
    // the offline queue's flush starts once the first frame is out.
    void waitsForTheFirstSnapshot()
    {
        AppState appState(zuvo::InstanceConfig(QStringLiteral("127.0.0.1:1")), zuvo::SafeStorage::inMemory(),
                          zuvo::NetworkFactory::pinned(zuvo::testing::StandinServer::certificateSha256()));
        AppState::setInstance(&appState);

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(homeWindow, QUrl(QStringLiteral("qrc:/test/HomeWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *state = window->findChild<HomePageState *>(QStringLiteral("homePageState"));
        QVERIFY(state);
        QSignalSpy flush(state, &HomePageState::flushStarted);

        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(flush.count(), 1);
        QVERIFY(state->firstFrameShown());
        QVERIFY(findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QVERIFY(!findItem(window.get(), QStringLiteral("homePlaceholder"))->isVisible());

        appState.setReady(zuvo::ReadyData{});
        QVERIFY(!findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QVERIFY(findItem(window.get(), QStringLiteral("homePlaceholder"))->isVisible());

        window->update(); // later frames start nothing more
        QTest::qWait(50);
        QCOMPARE(flush.count(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
