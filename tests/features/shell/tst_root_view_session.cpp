#include "core/compliance/compliance_service.h"
#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/shell/root_view_state.h"
#include "standin_demo_signin.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QTest>

using zuvo::InstanceConfig;
using zuvo::RootViewState;
using zuvo::testing::DemoSession;

// The root view's switch following a session scope, over the demo server.
class TestRootViewSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSession> m_session;

    DemoSession &startServer(bool requireUpdate, DemoSession::Start start)
    {
        m_session = std::make_unique<DemoSession>(start);
        zuvo::testing::DemoSignInOptions options;
        options.requireUpdate = requireUpdate;
        zuvo::testing::seedDemoSignIn(m_session->server(), options);
        return *m_session;
    }

private slots:
    void cleanup()
    {
        zuvo::ZuvoTheme::instance()->setMode(zuvo::ZuvoTheme::Mode::Dark);
        zuvo::ZuvoTheme::instance()->setFontScale(1.0);
        m_session.reset();
    }

    void switchFollowsTheHostAndTheSession()
    {
        DemoSession &session = startServer(false, DemoSession::Start::signedOut);
        RootViewState view;
        view.setHasSession(true); // whatever it held before, the session decides
        view.setSession(&session.state());
        QCOMPARE(view.instanceHost(), session.server().host());
        QVERIFY(!view.hasSession());

        const auto demo = zuvo::testing::demoCredentials();
        QVERIFY(QCoro::waitFor(
            session.state().auth()->login(session.server().host(), demo.email, demo.password)));
        QVERIFY(view.hasSession());

        session.state().setInstanceConfig(InstanceConfig(QStringLiteral("chat.example.cn")));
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
        // An earlier run signed in and chose its preferences.
        DemoSession &session = startServer(requireUpdate, DemoSession::Start::signedIn);
        session.restart();
        const zuvo::SafeStorage storage = session.state().storage();
        QCoro::waitFor(storage.write(zuvo::storage_keys::themeMode, QStringLiteral("light")));
        QCoro::waitFor(storage.write(zuvo::storage_keys::fontScale, QStringLiteral("1.3")));
        QCoro::waitFor(
            storage.write(QStringLiteral("compliance_agreed_ugc_v2"), QStringLiteral("1")));

        zuvo::ZuvoTheme *theme = zuvo::ZuvoTheme::instance();
        zuvo::ComplianceService compliance(storage);
        RootViewState view;
        view.setSession(&session.state());
        QCOMPARE(theme->mode(), zuvo::ZuvoTheme::Mode::Dark);

        view.startRestore(&compliance);
        QTRY_COMPARE(view.restoreStatus(), RootViewState::RestoreStatus::Finished);
        QVERIFY(view.hasSession());
        QCOMPARE(theme->mode(), zuvo::ZuvoTheme::Mode::Light);
        QCOMPARE(theme->fontScale(), 1.3);
        QCOMPARE(session.server().requestsTo("GET", QStringLiteral("/zuvo/version/check")).size(),
                 1);
        QCOMPARE(session.server()
                     .requestsTo("GET", QStringLiteral("/zuvo/version/check"))[0]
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
