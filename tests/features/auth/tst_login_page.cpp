/*
 * Loads the real QML page into a window and tests what a user sees and can operate, with
 * ScriptedLogin in place of a server. Input goes in by clicks, keys, item properties or calls on
 * the page's state object; the effects are read from items found by object name and from the calls
 * the script recorded. The page is created without a session and does not start itself, so init()
 * can install the scripted operations and timings before start() makes the first ticket request.
 * Sign-in progress is fed in through setAuthState() for the same reason.
 */
#include "core/widgets/qr_code_item.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/login_page_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "scripted_login.h"
#include "state/auth_state.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using zuvo::AuthState;
using zuvo::LoginPageState;
using zuvo::QrTicket;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::ScriptedLogin;
using namespace std::chrono_literals;

namespace {

// The page in a window of the application's size below the caption bar.
const QByteArray pageWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 1100; height: 684; visible: true
    color: ZuvoTheme.surface
    LoginPage { objectName: "page"; anchors.fill: parent; autoStart: false; session: null }
    SnackBarHost { anchors.fill: parent }
}
)";

// A missing item gives a text no expectation uses, so the comparison fails and says so, where a
// null pointer would crash and an empty string could match by accident.
QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

class TestLoginPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_harness;
    QQuickWindow *m_window = nullptr;
    std::shared_ptr<ScriptedLogin> m_script;
    LoginPageState *m_state = nullptr;

    QQuickItem *item(const char *name) { return findItem(m_window, QLatin1String(name)); }

private slots:
    void init()
    {
        m_harness = std::make_unique<QmlHarness>();
        QQmlComponent component(&m_harness->engine());
        component.setData(pageWindow, QUrl(QStringLiteral("qrc:/test/LoginWindow.qml")));
        // create() returns null when the QML does not load, and errorString() then says why. The
        // caller owns the window, which is why cleanup() deletes it.
        m_window = qobject_cast<QQuickWindow *>(component.create());
        QVERIFY2(m_window, qPrintable(component.errorString()));
        // Clicks and key presses need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        m_script = std::make_shared<ScriptedLogin>();
        m_state = m_window->findChild<LoginPageState *>(QStringLiteral("loginPageState"));
        QVERIFY(m_state);
        m_state->setOperations(ScriptedLogin::operations(m_script));
        // No timer fires within a test: countdown texts stand still, and polls happen when a test
        // calls pollTick().
        m_state->setTiming({ 1h, 1h, 1h });
        // Requests a ticket at once, so each test begins with one open entry in the script's
        // tickets.
        m_state->start();
    }

    void cleanup()
    {
        // Comes first because it reads the harness, and so covers warnings raised while the test
        // ran.
        ZUVO_VERIFY_NO_QML_WARNINGS(*m_harness);
        // The window's QML objects need their engine, so they are deleted before the harness that
        // owns it.
        delete m_window;
        m_window = nullptr;
        m_harness.reset();
    }

    void qrSectionShowsTheTicketAndItsCountdown()
    {
        QCOMPARE(text(item("loginHostLine")), QStringLiteral("登录到 chat.example.cn"));
        // The ticket has been requested but not answered, so the spinner is up and there is no
        // code to draw.
        QVERIFY(item("qrLoading")->isVisible());
        QVERIFY(!item("qrCode")->isVisible());
        QVERIFY(!item("smsSection")->isVisible());

        // A lifetime of 65 seconds is one minute and five seconds, shown below as 1:05 with the
        // seconds padded to two digits.
        m_script->tickets.last().resolve(QrTicket { QStringLiteral("t-1"), 65 });
        QTRY_VERIFY(item("qrCode")->isVisible());
        auto *code = qobject_cast<zuvo::QrCodeItem *>(item("qrCode"));
        QCOMPARE(code->text(), QStringLiteral("zuvo://qr-login?ticket=t-1"));
        // A module count above zero shows that the payload was really encoded, not just stored as
        // text.
        QVERIFY(code->moduleCount() > 0);
        QVERIFY(!item("qrLoading")->isVisible());
        QVERIFY(!item("qrOverlay")->isVisible());
        QCOMPARE(text(item("qrInstruction")),
                 QStringLiteral("打开 ZUVONelu App 扫一扫登录（1:05 后过期）"));

        // Asks for the status straight away, which puts the entry into statuses that the next line
        // answers.
        m_state->pollTick();
        m_script->statuses.last().resolve(boost::json::object { { "status", "scanned" } });
        QTRY_VERIFY(item("qrOverlay")->isVisible());
        QCOMPARE(text(item("qrOverlayTitle")), QStringLiteral("扫码成功"));
        QCOMPARE(text(item("qrOverlaySubtitle")), QStringLiteral("请在手机上确认登录"));
        // A scanned ticket is still in use, so the overlay offers no refresh here, unlike after a
        // failure.
        QVERIFY(!item("qrRefreshButton")->isVisible());
        QCOMPARE(item("qrOverlayIcon")->property("color").value<QColor>(),
                 QColor(0xFF, 0xC1, 0x07));
    }

    void failedTicketOffersARetry()
    {
        // The exception's own text does not reach the page; the overlay shows a fixed message.
        m_script->tickets.last().reject(std::runtime_error("no QR service"));
        QTRY_VERIFY(item("qrOverlay")->isVisible());
        QCOMPARE(text(item("qrOverlayTitle")), QStringLiteral("无法加载二维码"));
        // One line per phrase: never a break inside one.
        QCOMPARE(text(item("qrOverlaySubtitle")), QStringLiteral("二维码加载失败，\n请稍后重试"));
        QVERIFY(!item("qrMessage")->isVisible()); // the card says it already
        QCOMPARE(text(item("qrRefreshButton")), QStringLiteral("重试"));
        QVERIFY(clickItem(item("qrRefreshButton")));
        // The retry asks for a second ticket. It stays unanswered, so the page has to return to
        // its loading state.
        QCOMPARE(m_script->tickets.size(), 2);
        QTRY_VERIFY(item("qrLoading")->isVisible());
    }

    void smsSectionSendsTheCodeAndSignsIn()
    {
        QVERIFY(clickItem(item("smsModeButton")));
        QTRY_VERIFY(item("smsSection")->isVisible());
        QVERIFY(!item("qrSection")->isVisible());
        QVERIFY(item("login-phone")->isVisible());
        QVERIFY(!item("login-account")->isVisible());
        QVERIFY(!item("login-instance")->isVisible());

        QQuickItem *send = item("sendCodeButton");
        QCOMPARE(text(send), QStringLiteral("获取验证码"));
        // Without a phone number the button is disabled; entering one below enables it and brings
        // the check mark.
        QVERIFY(!send->isEnabled());
        // Sets the field as an edit would, and the next check shows that the value reached the
        // state object.
        item("login-phone")->setProperty("text", QStringLiteral("13812345678"));
        QCOMPARE(m_state->phone(), QStringLiteral("13812345678"));
        QVERIFY(send->isEnabled());
        QCOMPARE(item("login-phone")->property("trailingIcon").toString(),
                 QStringLiteral("check_circle"));

        QVERIFY(clickItem(send));
        // nullopt is the answer for a code that was sent. The resend label then stays at 60s, as
        // its timer does not fire.
        m_script->smsSends.last().resolve(std::nullopt);
        QTRY_COMPARE(text(send), QStringLiteral("60s 后重发"));
        QVERIFY(!send->isEnabled());
        QCOMPARE(zuvo::SnackBar::of(send)->text(), QStringLiteral("验证码已发送"));

        item("login-code")->setProperty("text", QStringLiteral("123456"));
        item("login-code")->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_Return); // Enter submits
        QCOMPARE(m_script->signInCalls.size(), 1);
        QCOMPARE(m_script->signInCalls[0].kind, QStringLiteral("phone"));

        // While the sign-in runs the button shows a progress circle; a
        // failure shows the session's text above it.
        m_state->setAuthState(AuthState({}, {}, true));
        QVERIFY(!item("loginSubmit")->isEnabled());
        QVERIFY(item("loginBusy")->isVisible());
        m_state->setAuthState(
            AuthState({}, {}, false, QStringLiteral("手机号或验证码错误，请检查后重试")));
        QVERIFY(item("loginSubmit")->isEnabled());
        QCOMPARE(text(item("loginSubmit")), QStringLiteral("登 录"));
        QVERIFY(item("authError")->isVisible());
        QCOMPARE(text(item("authError")), QStringLiteral("手机号或验证码错误，请检查后重试"));
    }

    void passwordFormAndHostField()
    {
        m_state->showSmsSection();
        QVERIFY(clickItem(item("passwordModeButton")));
        QTRY_VERIFY(item("login-account")->isVisible());
        QVERIFY(!item("login-phone")->isVisible());
        QCOMPARE(text(item("passwordModeButton")), QStringLiteral("使用短信验证码登录"));
        QCOMPARE(item("login-password")->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(item("login-password")->property("passwordCharacter").toString(),
                 QStringLiteral("•"));

        QVERIFY(clickItem(item("instanceToggle")));
        QTRY_VERIFY(item("login-instance")->isVisible());
        // The field repeats the script's host and can be read but not edited.
        QCOMPARE(text(item("login-instance")), QStringLiteral("chat.example.cn"));
        QVERIFY(item("login-instance")->property("readOnly").toBool());

        item("login-account")->setProperty("text", QStringLiteral("demo@zuvo.cn"));
        item("login-password")->setProperty("text", QStringLiteral("pass word"));
        QVERIFY(clickItem(item("loginSubmit")));
        QCOMPARE(m_script->signInCalls.size(), 1);
        QCOMPARE(m_script->signInCalls[0].kind, QStringLiteral("password"));
        // The space inside the password has to arrive unchanged.
        QCOMPARE(m_script->signInCalls[0].second, QStringLiteral("pass word"));

        // "扫码登录" goes back; an ended ticket is fetched again.
        m_script->tickets.last().reject(std::runtime_error("down"));
        // The ticket fails while the other section is showing. Its Error state has to be reached
        // before the click, because that is what makes going back request a second ticket.
        QTRY_COMPARE(m_state->qrState(), LoginPageState::QrState::Error);
        QVERIFY(clickItem(item("qrModeButton")));
        QTRY_VERIFY(item("qrSection")->isVisible());
        QCOMPARE(m_script->tickets.size(), 2);
    }

    // Enter in the last field of either form submits it and leaves no field
    // with the keyboard focus.
    void enterReleasesTheFocus_data()
    {
        QTest::addColumn<bool>("passwordMode");
        QTest::addColumn<QString>("field");
        QTest::newRow("SMS code") << false << QStringLiteral("login-code");
        QTest::newRow("password") << true << QStringLiteral("login-password");
    }

    void enterReleasesTheFocus()
    {
        QFETCH(bool, passwordMode);
        QFETCH(QString, field);
        m_state->showSmsSection();
        m_state->setPasswordMode(passwordMode);
        // Phone and account are both filled in, so the submit is accepted in either mode and the
        // field under test is the last one missing.
        m_state->setPhone(QStringLiteral("13812345678"));
        m_state->setAccount(QStringLiteral("demo@zuvo.cn"));
        QQuickItem *input = findItem(m_window, field);
        QTRY_VERIFY(input->isVisible());
        QVERIFY(clickItem(input));
        QTRY_VERIFY(input->hasActiveFocus());
        // Typed as key presses, so that the field has the focus and its content by the same route
        // as with a user.
        for (const char digit : { '1', '2', '3', '4', '5', '6' })
            QTest::keyClick(m_window, digit);

        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(m_script->signInCalls.size(), 1);
        QVERIFY(!input->hasActiveFocus());
        QQuickItem *focused = m_window->activeFocusItem();
        // The window may still have an active item, so the test rules out a text input rather than
        // asking for none. The check goes by class name because Qt keeps that class private.
        QVERIFY(!focused || !focused->inherits("QQuickTextInput"));
    }

    // Scrolled to its end under a notice, the page keeps its legal lines
    // clear of the snack bar.
    void snackBarLeavesTheLegalLinesFree()
    {
        m_state->showSmsSection();
        // Shown from the page item, which is how the snack bar host of this window is found.
        zuvo::SnackBar::of(item("page"))->show(QStringLiteral("请输入正确的手机号"));
        QQuickItem *bar = item("snackBar");
        // Waits for the fade-in to finish, so that the bar is fully shown when its position is
        // read.
        QTRY_COMPARE(bar->opacity(), 1.0);
        QQuickItem *scroll = item("loginScroll");
        const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
        // The end of the scroll range is the content height less the visible height: 900 in a view
        // of 684 would give 216. When the content fits, the difference is negative and is held at
        // 0.
        scroll->setProperty("contentY", std::max(0.0, end));
        QQuickItem *legal = item("legalNotice");
        // Both edges are converted to scene coordinates, since the legal lines move with the
        // scrolled content and the bar does not.
        const qreal legalBottom = legal->mapToScene(QPointF(0, legal->height())).y();
        QVERIFY2(legalBottom <= bar->mapToScene(QPointF()).y(),
                 qPrintable(QStringLiteral("legal lines end at %1, the bar starts at %2")
                                .arg(legalBottom)
                                .arg(bar->mapToScene(QPointF()).y())));
    }

    // Texts from outside are never read as markup.
    void outsideTextsArePlain()
    {
        // A QML Text left at its default guesses the format and may render tags it finds, so items
        // that show hosts or server messages have to set PlainText explicitly. Those hidden at
        // this moment are checked as well.
        for (const char *name :
             { "loginHostLine", "authError", "qrMessage", "qrOverlaySubtitle", "legalNotice" })
            QCOMPARE(item(name)->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text(item("autoRegisterNote")),
                 QStringLiteral("首次登录即自动注册，免密码一键进入"));
    }
};

// Unlike a test of the state alone, this one opens a window and therefore needs a GUI application.
QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
