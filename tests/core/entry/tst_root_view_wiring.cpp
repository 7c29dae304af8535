/*
 * Checks that wireRootView makes a RootViewState follow an AppState, both at the moment of wiring
 * and on a later change of instance.
 */
#include "core/entry/root_view_wiring.h"
#include "features/shell/root_view_state.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QTest>

using zuvo::AppState;
using zuvo::InstanceConfig;
using zuvo::RootViewState;

class TestRootViewWiring : public QObject
{
    Q_OBJECT

private slots:
    void switchFollowsTheSessionScope()
    {
        AppState appState(InstanceConfig(QStringLiteral("127.0.0.1:1")), zuvo::SafeStorage::inMemory(),
                          zuvo::NetworkFactory::pinned(zuvo::testing::StandinServer::certificateSha256()));
        RootViewState view;
        view.setHasSession(true); // whatever it held before, the session decides
        // Wiring has to push the current values at once: both checks below run before anything in
        // appState changes.
        zuvo::wireRootView(view, appState);
        QCOMPARE(view.instanceHost(), QStringLiteral("127.0.0.1:1"));
        QVERIFY(!view.hasSession());

        // There is no second call to wireRootView, so the new host has to arrive through the
        // wiring made above.
        appState.setInstanceConfig(InstanceConfig(QStringLiteral("chat.example.cn")));
        QCOMPARE(view.instanceHost(), QStringLiteral("chat.example.cn"));
        QCOMPARE(view.downloadUrl(), QUrl(QStringLiteral("https://chat.example.cn/download/")));
    }
};

QTEST_GUILESS_MAIN(TestRootViewWiring)
#include "tst_root_view_wiring.moc"
