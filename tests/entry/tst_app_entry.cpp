#include "config/built_in_settings.h"
#include "core/widgets/image_cache.h"
#include "entry/app_entry.h"
#include "features/auth/login_page_state.h"
#include "features/shell/root_view_state.h"
#include "qml_warnings.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "standin_demo_signin.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::StandinServer;

namespace {

QQuickWindow *rootWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("rootWindow"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

} // namespace

// The whole start against the development server: the instance resolved to
// it, the consent gate, a sign-in, the home screen.
class TestAppEntry : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        zuvo::testing::seedDemoData(m_server);
        zuvo::testing::seedDemoSignIn(m_server, {});
        // A clean device: the stores and preferences live in a fresh folder.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("ZUVO_HOST", m_server.host().toUtf8());
        qputenv("ZUVO_PINNED_SHA256", StandinServer::certificateSha256());
    }

    void cleanupTestCase()
    {
        // What the end of the event loop does in the application.
        delete QCoreApplication::instance()->findChild<QQmlApplicationEngine *>();
    }

    void startsOnTheResolvedHostAndSignsIn()
    {
        zuvo::testing::failOnQmlWarnings();
        QCOMPARE(zuvo::startApplication({}), 0);
        // Qt's own texts (the buttons of the built-in file dialog) are in
        // Chinese whatever the machine's language.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("保存"));
        QCOMPARE(zuvo::ImageCache::shared()->maxPictures(), 300);
        QCOMPARE(zuvo::ImageCache::shared()->maxBytes(), 64 * 1024 * 1024);

        // The window shows before the instance is resolved.
        QQuickWindow *window = rootWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!zuvo::AppState::instance());
        QVERIFY(findItem(window, QStringLiteral("startingProgress")));
        QCOMPARE(window->title(), QStringLiteral("ZUVONelu"));
        QCOMPARE(window->size(), QSize(1100, 720));
        QTRY_VERIFY(zuvo::AppState::instance());
        QCOMPARE(zuvo::AppState::instance()->instanceConfig().host(), m_server.host());
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QTRY_VERIFY(findItem(window, QStringLiteral("complianceGate")));
        QVERIFY(clickItem(findItem(window, QStringLiteral("acceptButton"))));
        QTRY_VERIFY(findItem(window, QStringLiteral("loginPage")));
        QQuickItem *hostLine = findItem(window, QStringLiteral("loginHostLine"));
        QCOMPARE(hostLine->property("text").toString(),
                 QStringLiteral("登录到 ") + m_server.host());
        // Chinese text in the Simplified Chinese face of the platform.
        QCOMPARE(hostLine->property("font").value<QFont>().families().value(0),
                 QString(zuvo::settings::applicationFontFamily));
        QTRY_COMPARE(window->findChild<zuvo::LoginPageState *>()->qrState(),
                     zuvo::LoginPageState::QrState::Pending);

        auto *page = window->findChild<zuvo::LoginPageState *>();
        const auto demo = zuvo::testing::demoCredentials();
        page->showSmsSection();
        page->setPasswordMode(true);
        page->setAccount(demo.email);
        page->setPassword(demo.password);
        page->submit();
        QTRY_VERIFY(findItem(window, QStringLiteral("homePage")));
        // The first snapshot is in: the home screen's layout is built.
        QTRY_VERIFY(
            findItem(window, QStringLiteral("homeLayout"))->property("item").value<QObject *>());
        QCOMPARE(m_server.requestsTo("GET", QStringLiteral("/zuvo/version/check")).size(), 1);
    }
};

QTEST_MAIN(TestAppEntry)
#include "tst_app_entry.moc"
