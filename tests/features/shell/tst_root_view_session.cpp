#include "core/compliance/compliance_service.h"
#include "core/theme/zuvo_theme.h"
#include "features/shell/root_view_state.h"
#include "standin_demo.h"
#include "standin_demo_signin.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using zuvo::AppState;
using zuvo::InstanceConfig;
using zuvo::RootViewState;
using zuvo::SafeStorage;
using zuvo::testing::StandinServer;

// The root view's switch following a session scope, over the demo server.
class TestRootViewSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandinServer> m_server;
    QTemporaryDir m_cache;
    SafeStorage m_storage;
    std::unique_ptr<AppState> m_app;

    void startServer(bool requireUpdate)
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        zuvo::testing::seedDemoData(*m_server);
        zuvo::testing::DemoSignInOptions options;
        options.requireUpdate = requireUpdate;
        zuvo::testing::seedDemoSignIn(*m_server, options);
        zuvo::SessionOptions session;
        session.readyCacheFolder = m_cache.path();
        m_app = std::make_unique<AppState>(
            InstanceConfig(m_server->host()), m_storage,
            zuvo::NetworkFactory::pinned(StandinServer::certificateSha256()), session);
    }

private slots:
    void init() { m_storage = SafeStorage::inMemory(); }

    void cleanup()
    {
        zuvo::ZuvoTheme::instance()->setMode(zuvo::ZuvoTheme::Mode::Dark);
        zuvo::ZuvoTheme::instance()->setFontScale(1.0);
        m_app.reset();
        m_server.reset();
    }

    void switchFollowsTheHostAndTheSession()
    {
        startServer(false);
        RootViewState view;
        view.setHasSession(true); // whatever it held before, the session decides
        view.setSession(m_app.get());
        QCOMPARE(view.instanceHost(), m_server->host());
        QVERIFY(!view.hasSession());

        const auto demo = zuvo::testing::demoCredentials();
        QVERIFY(QCoro::waitFor(m_app->auth()->login(m_server->host(), demo.email, demo.password)));
        QVERIFY(view.hasSession());

        m_app->setInstanceConfig(InstanceConfig(QStringLiteral("chat.example.cn")));
        QCOMPARE(view.instanceHost(), QStringLiteral("chat.example.cn"));
        QCOMPARE(view.downloadUrl(), QUrl(QStringLiteral("https://chat.example.cn/download/")));
    }

    // The restore brings back the stored session, theme mode and font scale
    // beside the consent; then the version check decides on the update page.
    void restoreThenVersionCheck_data()
    {
        QTest::addColumn<bool>("requireUpdate");
        QTest::newRow("current version") << false;
        QTest::newRow("newer version demanded") << true;
    }

    void restoreThenVersionCheck()
    {
        QFETCH(bool, requireUpdate);
        startServer(requireUpdate);
        const auto demo = zuvo::testing::demoCredentials();
        {
            // An earlier run signed in and chose its preferences.
            AppState earlier(InstanceConfig(m_server->host()), m_storage,
                             zuvo::NetworkFactory::pinned(StandinServer::certificateSha256()));
            QVERIFY(
                QCoro::waitFor(earlier.auth()->login(m_server->host(), demo.email, demo.password)));
        }
        QCoro::waitFor(m_storage.write(zuvo::storage_keys::themeMode, QStringLiteral("light")));
        QCoro::waitFor(m_storage.write(zuvo::storage_keys::fontScale, QStringLiteral("1.3")));
        QCoro::waitFor(
            m_storage.write(QStringLiteral("compliance_agreed_ugc_v2"), QStringLiteral("1")));

        zuvo::ZuvoTheme *theme = zuvo::ZuvoTheme::instance();
        zuvo::ComplianceService compliance(m_storage);
        RootViewState view;
        view.setSession(m_app.get());
        QCOMPARE(theme->mode(), zuvo::ZuvoTheme::Mode::Dark);

        view.startRestore(&compliance);
        QTRY_COMPARE(view.restoreStatus(), RootViewState::RestoreStatus::Finished);
        QVERIFY(view.hasSession());
        QCOMPARE(theme->mode(), zuvo::ZuvoTheme::Mode::Light);
        QCOMPARE(theme->fontScale(), 1.3);
        QCOMPARE(m_server->requestsTo("GET", QStringLiteral("/zuvo/version/check")).size(), 1);
        QCOMPARE(m_server->requestsTo("GET", QStringLiteral("/zuvo/version/check"))[0]
                     .query.queryItemValue(QStringLiteral("platform")),
                 QStringLiteral("windows"));
        if (requireUpdate) {
            QCOMPARE(view.forceUpdateVersion(), QLatin1String(zuvo::testing::demoRequiredVersion));
            QCOMPARE(view.view(), RootViewState::View::ForceUpdate);
        } else {
            QVERIFY(view.forceUpdateVersion().isEmpty());
            QCOMPARE(view.view(), RootViewState::View::Home);
        }
    }
};

QTEST_GUILESS_MAIN(TestRootViewSession)
#include "tst_root_view_session.moc"
