/*
 * Tests the main window as a whole: its frame and caption bar, the layers below the bar, and the
 * switch between start-up, consent, login and home screens. Each test starts from a window that
 * init() has loaded, set up and shown, with an in-memory store and a session that cannot reach its
 * host. Setting sessionReady replaces the start-up progress with the root view. Tests that need an
 * earlier stage drop the harness and load the window again. Items are looked up by object name and
 * mostly awaited, because QML builds and lays them out over later frames.
 */
#include "core/compliance/compliance_service.h"
#include "core/storage/safe_storage.h"
#include "core/theme/zuvo_theme.h"
#include "core/widgets/overlays.h"
#include "entry/window_setup.h"
#include "offline_session.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

using zuvo::AppState;
using zuvo::ComplianceService;
using zuvo::SafeStorage;
using zuvo::ZuvoTheme;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findNamed;
using zuvo::testing::QmlHarness;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test. The compliance service and the session are registered globally
    // before the window is loaded, so that they are in place when its QML looks for them.
    void init()
    {
        m_storage = SafeStorage::inMemory();
        m_service = std::make_unique<ComplianceService>(m_storage);
        ComplianceService::setShared(m_service.get());
        // A session whose host refuses every connection: the version check
        // fails at once and leaves the version unchecked.
        m_session = zuvo::testing::offlineSession(m_storage);
        AppState::setInstance(m_session.get());
        loadWindow();
        QVERIFY(m_window);
        zuvo::setUpWindow(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The root view replaces the progress and is laid out in the next frame.
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        // The spy above exists before this change, so the frame that follows the switch cannot be
        // missed. Waiting for it lets tests read positions and sizes at once.
        m_window->setProperty("sessionReady", true);
        QTRY_VERIFY(!findItem(m_window, QStringLiteral("startingProgress")));
        QTRY_VERIFY(!frames.isEmpty());
    }

    // Takes things down in the reverse order of init(): the window first, then the session and the
    // service it uses. Each global pointer is cleared before its object is destroyed, so it does
    // not dangle.
    void cleanup()
    {
        // Has to run while the harness still exists, as the harness holds the warnings.
        ZUVO_VERIFY_NO_QML_WARNINGS(*m_harness);
        // The theme is a singleton that outlives the test; a scale left at 1.3 would change text
        // sizes in the tests that follow.
        ZuvoTheme::instance()->setFontScale(1.0);
        m_harness.reset();
        AppState::setInstance(nullptr);
        m_session.reset();
        ComplianceService::setShared(nullptr);
        m_service.reset();
    }

    // Until the session scope exists the window shows a progress below the
    // caption bar, then the root view takes its place.
    void progressUntilTheSessionExists()
    {
        // init() has already set sessionReady, so a new window is needed to see the state before
        // it.
        m_harness.reset();
        loadWindow();
        zuvo::setUpWindow(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QQuickItem *progress = findItem(m_window, QStringLiteral("startingProgress"));
        QVERIFY(progress && progress->isVisible());
        QVERIFY(findItem(m_window, QStringLiteral("desktopTitleBar"))->isVisible());
        // The root view must not exist at all yet, not merely be hidden.
        QVERIFY(!findNamed(m_window, QStringLiteral("rootView")));

        m_window->setProperty("sessionReady", true);
        QTRY_VERIFY(findItem(m_window, QStringLiteral("complianceGate")));
        QVERIFY(!findItem(m_window, QStringLiteral("startingProgress")));
    }

    void windowIsSetUpFramelessSizedAndCentred()
    {
        QVERIFY(m_window->flags() & Qt::FramelessWindowHint);
        QCOMPARE(m_window->title(), QStringLiteral("ZUVONelu"));
        QCOMPARE(m_window->minimumSize(), QSize(940, 600));
        QCOMPARE(m_window->size(), QSize(1100, 720));
        QVERIFY(m_window->isVisible());
        const QRect available = m_window->screen()->availableGeometry();
        // Centred in the screen area left free by panels, offset included. With a free area of
        // 1920 x 1040 at (0, 0) the window lands at x = (1920 - 1100) / 2 = 410 and y = (1040 -
        // 720) / 2 = 160.
        QCOMPARE(m_window->position(),
                 QPoint(available.x() + (available.width() - 1100) / 2,
                        available.y() + (available.height() - 720) / 2));
    }

    void pagesAndDialogsLieBelowTheCaptionBar()
    {
        QQuickItem *bar = findItem(m_window, QStringLiteral("desktopTitleBar"));
        QVERIFY(bar);
        QCOMPARE(bar->height(), 36.0);
        QCOMPARE(bar->mapToScene(QPointF()).y(), 0.0);
        // Both layers start where the 36-pixel bar ends and fill the rest, so in a window 720 high
        // each is 684 high and the caption buttons stay uncovered.
        for (const char *name : { "navigator", "dialogLayer" }) {
            QQuickItem *item = findItem(m_window, QLatin1String(name));
            QVERIFY(item);
            QCOMPARE(item->mapToScene(QPointF()).y(), 36.0);
            QCOMPARE(item->height(), m_window->height() - 36.0);
        }
        zuvo::Overlays *overlays
            = zuvo::Overlays::of(findNamed(m_window, QStringLiteral("rootView")));
        QVERIFY(overlays);
        // Dialogs take their place from this parent, which is what keeps them below the bar.
        QCOMPARE(overlays->dialogParent(), findItem(m_window, QStringLiteral("dialogLayer")));

        // A dialog and its backdrop take exactly that area.
        QTRY_VERIFY(findItem(m_window, QStringLiteral("refuseButton")));
        // Refusing on the consent screen asks for confirmation to exit, which gives this test a
        // real dialog to measure.
        QVERIFY(clickItem(findItem(m_window, QStringLiteral("refuseButton"))));
        QObject *dialog = findNamed(m_window, QStringLiteral("exitConfirmDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *backdrop = findItem(m_window, QStringLiteral("dialogBackdrop"));
        QCOMPARE(backdrop->mapToScene(QPointF()).y(), 36.0);
        QCOMPARE(backdrop->height(), m_window->height() - 36.0);
    }

    // Accepting has to do two things: move on to the login page and store the flag, so that the
    // next start skips the gate.
    void consentGateLeadsToSignIn()
    {
        QTRY_VERIFY(findItem(m_window, QStringLiteral("complianceGate")));
        QVERIFY(clickItem(findItem(m_window, QStringLiteral("acceptButton"))));
        QTRY_VERIFY(findItem(m_window, QStringLiteral("loginPage")));
        QVERIFY(!findItem(m_window, QStringLiteral("complianceGate")));
        QCOMPARE(consentFlag(), QStringLiteral("1"));
    }

    // restore is the number behind restoreStatus: 0 while running, 1 after a failure, 2 when
    // finished. The forced update row has no session and the home row has no required version, so
    // each finished row has one reason for its page.
    void everyScreenOfTheSwitchLoads_data()
    {
        QTest::addColumn<int>("restore");
        QTest::addColumn<QString>("forceUpdate");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("page");
        QTest::newRow("progress") << 0 << QString() << false << QStringLiteral("progressPage");
        QTest::newRow("start-up error")
            << 1 << QString() << false << QStringLiteral("restoreFailedPage");
        QTest::newRow("forced update")
            << 2 << QStringLiteral("1.2.0") << false << QStringLiteral("forceUpdatePage");
        QTest::newRow("home") << 2 << QString() << true << QStringLiteral("homePage");
    }

    void everyScreenOfTheSwitchLoads()
    {
        QFETCH(int, restore);
        QFETCH(QString, forceUpdate);
        QFETCH(bool, session);
        QFETCH(QString, page);
        QObject *state = findNamed(m_window, QStringLiteral("rootViewState"));
        // Without this wait the real restore could finish later and overwrite the values set
        // below.
        QTRY_COMPARE(state->property("restoreStatus").toInt(), 2); // the real restore has run
        // Consent is set directly, since the gate would otherwise take the place of the page under
        // test.
        state->setProperty("agreed", true);
        state->setProperty("hasSession", session);
        state->setProperty("forceUpdateVersion", forceUpdate);
        state->setProperty("instanceHost", QStringLiteral("chat.example.cn"));
        state->setProperty("restoreStatus", restore);
        QTRY_VERIFY(findItem(m_window, page));
        // The required version has to appear in the message, and the update button has to be
        // usable because this page offers the way on.
        if (!forceUpdate.isEmpty()) {
            QCOMPARE(findNamed(m_window, QStringLiteral("forceUpdateMessage"))
                         ->property("text")
                         .toString(),
                     QStringLiteral("当前版本过低，请升级到 1.2.0 及以上版本后继续使用"));
            QVERIFY(findNamed(m_window, QStringLiteral("updateNowButton"))
                        ->property("enabled")
                        .toBool());
        }
    }

    void storedConsentSkipsTheGate()
    {
        // A fresh root view over a store that already holds the flag.
        m_harness.reset();
        // The write is a coroutine; waiting for it ensures the flag is stored before the new view
        // reads it. The shared service works on the same store, so it sees this value.
        QCoro::waitFor(
            m_storage.write(QStringLiteral("compliance_agreed_ugc_v2"), QStringLiteral("1")));
        loadWindow();
        QVERIFY(m_window);
        m_window->setProperty("sessionReady", true);
        QTRY_VERIFY(findItem(m_window, QStringLiteral("loginPage")));
        QVERIFY(!findItem(m_window, QStringLiteral("complianceGate")));
    }

    // Close is kept apart because it turns red with a white icon, while the other two only get a
    // faint wash and keep their icon colour.
    void captionButtonsLightUpUnderThePointer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("isClose");
        QTest::newRow("close") << QStringLiteral("closeButton") << true;
        QTest::newRow("minimise") << QStringLiteral("minimizeButton") << false;
        QTest::newRow("maximise") << QStringLiteral("maximizeButton") << false;
    }

    void captionButtonsLightUpUnderThePointer()
    {
        QFETCH(QString, button);
        QFETCH(bool, isClose);
        ZuvoTheme *theme = ZuvoTheme::instance();
        QQuickItem *item = findItem(m_window, button);
        QVERIFY(item);
        QCOMPARE(item->size(), QSizeF(46, 36));
        QObject *background = item->findChild<QObject *>(QStringLiteral("captionBackground"));
        QObject *icon = item->findChild<QObject *>(QStringLiteral("captionIcon"));
        // Reads the colour afresh through the QML property at each call, so the QTRY checks follow
        // a running change.
        const auto colour = [](QObject *object) {
            return object->property("color").value<QColor>();
        };

        QCOMPARE(colour(background).alpha(), 0);
        QCOMPARE(colour(icon), theme->onSurfaceVariant());

        // The centre of a 46 x 36 button, mapped to window coordinates.
        QTest::mouseMove(m_window, item->mapToScene(QPointF(23, 18)).toPoint());
        if (isClose) {
            QTRY_COMPARE(colour(background), QColor(0xE8, 0x11, 0x23));
            QCOMPARE(colour(icon), QColor(Qt::white));
        } else {
            QColor wash = theme->onSurface();
            wash.setAlphaF(0.08);
            // Compared as 8-bit rgba values because QColor stores finer channels, where an alpha
            // of 0.08 set on two paths may differ slightly.
            QTRY_COMPARE(colour(background).rgba(), wash.rgba());
            QCOMPARE(colour(icon), theme->onSurfaceVariant());
        }

        // Well below the 36-pixel bar, so the pointer is on none of the caption buttons.
        QTest::mouseMove(m_window, QPoint(400, 300));
        QTRY_COMPARE(colour(background).alpha(), 0);
    }

    // The icon has to follow the window's state and not the clicks on the button, since the system
    // or a double click can maximise the window too.
    void middleButtonFollowsTheMaximisedState()
    {
        QQuickItem *button = findItem(m_window, QStringLiteral("maximizeButton"));
        const auto iconName = [button] {
            return button->findChild<QObject *>(QStringLiteral("captionIcon"))
                ->property("name")
                .toString();
        };
        QCOMPARE(iconName(), QStringLiteral("crop_square"));

        m_window->showMaximized(); // by other means than the bar
        QTRY_COMPARE(iconName(), QStringLiteral("filter_none"));

        // Maximising moves the button to the right, so the layout has to catch up with the new
        // width before the click is aimed.
        QTRY_COMPARE(findItem(m_window, QStringLiteral("rootView"))->width(),
                     qreal(m_window->width()));
        QVERIFY(clickItem(button)); // restores a maximised window
        QTRY_VERIFY(!(m_window->windowStates() & Qt::WindowMaximized));
        QTRY_COMPARE(iconName(), QStringLiteral("crop_square"));

        // A double click on the drag area maximises, another restores.
        QQuickItem *drag = findItem(m_window, QStringLiteral("captionDragArea"));
        const QPoint point = drag->mapToScene(QPointF(200, 18)).toPoint();
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, point);
        QTRY_VERIFY(m_window->windowStates() & Qt::WindowMaximized);
        // Waits out the double-click interval so that the next press starts a new double click
        // instead of continuing the last one.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // Mapped again because the window has changed its size since the first point was taken.
        QTest::mouseDClick(m_window, Qt::LeftButton, {},
                           drag->mapToScene(QPointF(200, 18)).toPoint());
        QTRY_VERIFY(!(m_window->windowStates() & Qt::WindowMaximized));
    }

    // Checks a single text and the window's default font: 13 x 1.3 = 16.9 gives 17 pixels, and 14
    // x 1.3 = 18.2 gives 18. The sizes are read without waiting, so the scale has to reach the
    // bindings at once.
    void fontScaleReachesEveryText()
    {
        QTRY_VERIFY(findItem(m_window, QStringLiteral("complianceRules")));
        QQuickItem *rules = findItem(m_window, QStringLiteral("complianceRules"));
        const int before = rules->property("font").value<QFont>().pixelSize();
        ZuvoTheme::instance()->setFontScale(1.3);
        QCOMPARE(rules->property("font").value<QFont>().pixelSize(), qRound(13 * 1.3));
        QVERIFY(before == 13);
        QCOMPARE(m_window->property("font").value<QFont>().pixelSize(), qRound(14 * 1.3));
    }

private:
    // Callers that already have a window reset the harness first; plain assignment would build the
    // new one while the old one is still alive. m_window becomes null if the loaded root is no
    // window.
    void loadWindow()
    {
        m_harness = std::make_unique<QmlHarness>();
        m_window = qobject_cast<QQuickWindow *>(
            m_harness->load(QmlHarness::moduleUrl(QStringLiteral("features/shell/Main.qml"))));
    }

    std::optional<QString> consentFlag()
    {
        return QCoro::waitFor(m_storage.read(QStringLiteral("compliance_agreed_ugc_v2")));
    }

    // Replaced in each init(), so consent stored by one test does not reach the next.
    SafeStorage m_storage = SafeStorage::inMemory();
    // Declared so that destruction in reverse order matches cleanup(): harness, session, service,
    // store.
    std::unique_ptr<ComplianceService> m_service;
    std::unique_ptr<AppState> m_session;
    std::unique_ptr<QmlHarness> m_harness;
    // Not owned: the window goes with the harness, so this pointer is invalid between
    // m_harness.reset() and the next loadWindow().
    QQuickWindow *m_window = nullptr;
};

// Needs a GUI application, as real windows are shown and receive mouse events.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
