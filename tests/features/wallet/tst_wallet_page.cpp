#include "await_task.h"
#include "core/theme/zuvo_theme.h"
#include "core/widgets/snack_bar.h"
#include "demo_session.h"
#include "features/shell/notification_shell_state.h"
#include "features/wallet/recharge_wait.h"
#include "features/wallet/wallet_page_state.h"
#include "features/wallet/wallet_transactions_model.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "wallet_fixture.h"
#include "wallet_scene.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using zuvo::testing::awaitTask;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::WalletFixture;

namespace {

// A POST here creates an order; its status is read with a GET on this path plus "/" and the order
// id, so the two kinds of request are counted separately.
const QString orderPath = QStringLiteral("/zuvo/wallet/recharge/order");

// A clock that moves only when the wait asks it to, so that 300 s pass at
// once; each wait still gives the event loop a turn.
struct FakeClock
{
    // Shared rather than held by value: the test, the clock function and the wait function must
    // see the same counter. The shared pointer also keeps it alive when a page still holds the
    // timing after the FakeClock is gone. The start value is not zero, so tests compare
    // differences and not the absolute time.
    std::shared_ptr<std::chrono::milliseconds> now
        = std::make_shared<std::chrono::milliseconds>(1'000'000);

    // Static, with the pointer taken by value, so that the coroutine frame owns its share of the
    // counter. A suspended wait then depends neither on the FakeClock nor on the lambda that
    // started it.
    static QCoro::Task<void> pass(std::shared_ptr<std::chrono::milliseconds> now,
                                  std::chrono::milliseconds duration)
    {
        *now += duration;
        // The time has already moved on before this suspension. The zero sleep lets network
        // replies and window events be handled between two status requests.
        co_await QCoro::sleepFor(0ms);
    }

    // Gives the wait both halves of its time: one function to read it and one to let it pass. They
    // have to use the same counter, or the deadline would never come nearer.
    RechargeWaitTiming timing() const
    {
        RechargeWaitTiming timing;
        // Copies the shared pointer instead of capturing this, so the returned timing may outlive
        // the clock.
        timing.now = [now = now] {
            return *now;
        };
        timing.wait = [now = now](std::chrono::milliseconds duration) {
            return pass(now, duration);
        };
        return timing;
    }
};

// Whether the item stands wholly inside its window (a sheet has slid in).
bool insideWindow(QQuickItem *item)
{
    // A missing item counts as not inside, so QTRY_VERIFY can poll this before the sheet has been
    // created.
    if (!item || !item->window())
        return false;
    // Scene coordinates include the offsets of all parents, which is where a sliding sheet's
    // movement shows up. In a window 760 high, a button 48 high at scene y 730 ends at 778 and is
    // refused; at y 700 it ends at 748 and is accepted.
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, item->window()->width(), item->window()->height()).contains(box);
}

// Lets a test use the session's own repository without a page, so its requests reach the fixture's
// server and can be counted there.
WalletRepository repositoryOf(WalletFixture &fixture)
{
    return fixture.state->wallet()->repository();
}

// The wallet page in a window, against the fixture's session.
struct PageScene
{
    // Only the session pointer is passed on, so the fixture must outlive the scene. Declaring the
    // fixture first in a test ensures that.
    explicit PageScene(WalletFixture &fixture, const char *page = "features/wallet/WalletPage.qml")
        : PageScene(fixture.state.get(), page)
    { }
    PageScene(AppState *session, const char *page)
    {
        QQmlComponent component(&harness.engine());
        component.setData(testing::walletSceneWindow, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        // The session and the page address are handed over as initial properties, so they are set
        // before the window's bindings first run. A root object that is not a window gives null
        // here and ends in the fatal error below.
        window.reset(qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
            { { QStringLiteral("session"), QVariant::fromValue<QObject *>(session) },
              { QStringLiteral("page"), QmlHarness::moduleUrl(QLatin1String(page)) } })));
        // Fatal rather than a test check: a check would only return from the constructor, and the
        // test would go on with a null window.
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        // The navigator takes no taps while it moves a page.
        if (!QTest::qWaitFor([this] { return !item("navigator")->property("busy").toBool(); }))
            qFatal("the page was not pushed");
    }
    // The body of a destructor runs before the members are destroyed, so window and engine still
    // exist while the pending deletions are carried out.
    ~PageScene()
    {
        // Dialogs that closed go before the window does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQuickItem *item(const char *name) { return findItem(window.get(), QString::fromUtf8(name)); }
    // Dialogs are popups, no items.
    QObject *popup(const char *name)
    {
        // Tests wait for this to turn null as the sign that a dialog is gone.
        return testing::findNamed(window.get(), QString::fromUtf8(name));
    }
    WalletPageState *state()
    {
        // Null unless a wallet page is loaded in the window, so this and the snack bar lookup
        // below it suit wallet page scenes only.
        return window->findChild<WalletPageState *>(QStringLiteral("walletPageState"));
    }
    SnackBar *bar() { return SnackBar::of(state()); }

    // Declared before the window so that it is destroyed after it: the QML objects need their
    // engine until they are gone.
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields, so a test builds its own session; what does
// carry over is process-wide, such as the theme and the AppState instance.
class TestWalletPage : public QObject
{
    Q_OBJECT

private slots:
    void waitOutcome_data()
    {
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<QString>("finalStatus");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("elapsedMs");
        // A pause of 2 s comes before a request, so the third request is sent at 6000 ms and not
        // at 4000.
        QTest::newRow("paid at the third request") << 3 << u"paid"_s << u"paid"_s << 3 << 6000;
        // Expired and failed orders both come out as "closed": the wait tells paid from not paid,
        // not why.
        QTest::newRow("expired") << 2 << u"expired"_s << u"closed"_s << 2 << 4000;
        QTest::newRow("failed") << 1 << u"failed"_s << u"closed"_s << 1 << 2000;
        // Asked every 2 s until 300 s have passed.
        QTest::newRow("no decision") << 1000 << u"paid"_s << u"none"_s << 150 << 300000;
    }
    void waitOutcome()
    {
        QFETCH(int, statusRequests);
        QFETCH(QString, finalStatus);
        QFETCH(QString, outcome);
        QFETCH(int, asked);
        QFETCH(int, elapsedMs);
        WalletFixture fixture;
        fixture.wallet.setOrderOutcome(statusRequests, finalStatus);
        const RechargeOrder order
            = awaitTask(repositoryOf(fixture).createRechargeOrder(6800, RechargeChannel::alipayQr));
        FakeClock clock;
        const std::chrono::milliseconds start = *clock.now;
        const std::optional<bool> result
            = awaitTask(waitRechargePaid(clock.timing(), order.orderId, repositoryOf(fixture)));
        // The result has three states: empty when the deadline passed undecided, true when paid,
        // false when the order ended unpaid.
        QCOMPARE(!result       ? QStringLiteral("none")
                     : *result ? QStringLiteral("paid")
                               : QStringLiteral("closed"),
                 outcome);
        // Counted at the server, so a wait that gave the right answer after too many or too few
        // requests still fails.
        QCOMPARE(fixture.server.requestsTo("GET", orderPath + u'/' + order.orderId).size(), asked);
        QCOMPARE((*clock.now - start).count(), elapsedMs);
    }

    // Failed status requests are ignored until the deadline.
    void waitIgnoresFailures()
    {
        WalletFixture fixture;
        // No order is created here; the fixed reply answers for the id "o1" directly, and it is
        // the same error each time.
        fixture.server.respond("GET", orderPath + QStringLiteral("/o1"),
                               StandinReply::error(500, "Internal"));
        FakeClock clock;
        const std::optional<bool> result = awaitTask(
            waitRechargePaid(clock.timing(), QStringLiteral("o1"), repositoryOf(fixture)));
        QVERIFY(!result);
        // The same 150 requests as for an undecided order (300 s at one per 2 s): an error neither
        // ends the wait early nor changes its pace.
        QCOMPARE(fixture.server.requestsTo("GET", orderPath + QStringLiteral("/o1")).size(), 150);
    }

    void rechargeError_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("text");
        // A detail sent by the server is shown word for word and takes precedence over the
        // built-in text for 503.
        QTest::newRow("503 with detail")
            << StandinReply::json({ { "detail", "维护中" } }, 503) << u"维护中"_s;
        QTest::newRow("503 without detail")
            << StandinReply::error(503, "Unavailable") << u"支付宝充值暂未开放"_s;
        // Without a detail, 503 has a text of its own, while this 400 and a dropped connection
        // share the general network text.
        QTest::newRow("400 without detail")
            << StandinReply::error(400, "Bad") << u"下单失败，请检查网络后重试"_s;
        QTest::newRow("no answer") << StandinReply::dropped() << u"下单失败，请检查网络后重试"_s;
        // The order comes back with an id but with nothing to draw as a QR code, so it must be
        // reported as a failure. The next row shows that an empty code counts the same as a
        // missing one.
        QTest::newRow("order without payment code")
            << StandinReply::json({ { "order_id", "o1" }, { "coins", 600 } })
            << u"下单失败，请稍后重试"_s;
        QTest::newRow("empty payment code")
            << StandinReply::json({ { "order_id", "o1" }, { "pay_params", { { "qr_code", "" } } } })
            << u"下单失败，请稍后重试"_s;
    }
    // A failed order shows its notice and no dialog.
    void rechargeError()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, text);
        WalletFixture fixture;
        fixture.server.respond("POST", orderPath, reply);
        PageScene scene(fixture);
        // Starts the payment directly instead of through the sheet, as only the handling of the
        // reply matters here.
        scene.state()->payWithAlipayQr(scene.item("walletPage"), 600);
        QTRY_COMPARE(scene.bar()->text(), text);
        // Checked only after the notice has appeared. Earlier it would pass merely because the
        // reply had not arrived yet.
        QVERIFY(!scene.popup("alipayQrDialog"));
    }

    // The sheet's default amount is ordered; the dialog waits for the payment,
    // closes itself once paid, and balance and bills load again.
    void rechargeToPaid()
    {
        WalletFixture fixture;
        fixture.wallet.setOrderOutcome(3, QStringLiteral("paid"));
        PageScene scene(fixture);
        FakeClock clock;
        // Has to be set before the order is placed. Three requests 2 s apart would take 6 s of
        // real time, longer than the 5 s that QTRY checks wait by default.
        scene.state()->setWaitTiming(clock.timing());
        // The first balance must have arrived before its requests are counted, or that load could
        // later be mistaken for the reload after payment.
        QTRY_VERIFY(fixture.state->wallet()->hasBalance());
        const qsizetype balanceLoads
            = fixture.server.requestsTo("GET", u"/zuvo/wallet/me"_s).size();

        QVERIFY(clickItem(scene.item("walletRecharge")));
        QTRY_VERIFY(insideWindow(scene.item("rechargeConfirm")));
        QTest::qWait(300); // the sheet has come to rest
        QCOMPARE(scene.item("rechargeConfirm")->property("text").toString(), u"确认充值 ¥68.00"_s);
        QVERIFY(clickItem(scene.item("rechargeConfirm")));
        // A function rather than a stored list, because QTRY_COMPARE evaluates its expression
        // again on each attempt and needs fresh requests.
        const auto sent = [&] {
            return fixture.server.requestsTo("POST", orderPath);
        };
        QTRY_COMPARE(sent().size(), 1);
        // Comparing the serialized text also fixes the order of the members and rules out
        // additional ones. The button's ¥68.00 is sent as 6800 cents.
        QCOMPARE(boost::json::serialize(sent().first().json),
                 std::string(R"({"amount_cents":6800,"channel":"alipay_qr"})"));

        QTRY_COMPARE(scene.bar()->text(), QStringLiteral("充值成功，6800 Nelu币已到账"));
        // This proves only that the reload was sent; the next check waits until its answer has
        // reached the controller.
        QTRY_VERIFY(fixture.server.requestsTo("GET", u"/zuvo/wallet/me"_s).size() > balanceLoads);
        QTRY_COMPARE(fixture.state->wallet()->balance().coinBalance, 6800);
    }

    // A closed order keeps the dialog open with its message; closing it
    // shows no notice and reloads nothing.
    void rechargeClosed()
    {
        WalletFixture fixture;
        // Decided at the first status request, so the message appears after a single fake pause of
        // 2 s.
        fixture.wallet.setOrderOutcome(1, QStringLiteral("expired"));
        PageScene scene(fixture);
        FakeClock clock;
        scene.state()->setWaitTiming(clock.timing());
        QTRY_VERIFY(fixture.state->wallet()->hasBalance());
        const qsizetype balanceLoads
            = fixture.server.requestsTo("GET", u"/zuvo/wallet/me"_s).size();
        scene.state()->payWithAlipayQr(scene.item("walletPage"), 3000);
        QTRY_VERIFY(scene.popup("alipayQrDialog"));
        // The one argument 3000 is shown both as cents, 3000 / 100 = ¥30.00, and as the number of
        // coins.
        QCOMPARE(scene.item("alipayQrAmount")->property("text").toString(),
                 QStringLiteral("¥30.00 · 3000 Nelu币"));
        QTRY_COMPARE(scene.item("alipayQrMessage")->property("text").toString(),
                     QStringLiteral("订单已关闭，请重新下单"));
        QVERIFY(clickItem(scene.item("alipayQrClose")));
        QTRY_VERIFY(!scene.popup("alipayQrDialog"));
        // There is no event to wait for when nothing should happen, so a fixed pause gives an
        // unwanted notice or reload time to show.
        QTest::qWait(100);
        QVERIFY(!scene.bar()->isShowing());
        QCOMPARE(fixture.server.requestsTo("GET", u"/zuvo/wallet/me"_s).size(), balanceLoads);
        ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
    }

    void billTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("gain");
        // When both values are present the coins decide and the cents are ignored: 999 cents would
        // otherwise read as +¥9.99 and as a gain.
        QTest::newRow("coins spent")
            << uR"({"coin_delta": -200, "amount_cents": 999})"_s << u"-200 Nelu币"_s << false;
        // Zero takes a plus sign but is no gain: the sign is "+" from zero upwards, while a gain
        // must be above zero. It also shows that a coin value of 0 is still shown as coins.
        QTest::newRow("zero coins") << uR"({"coin_delta": 0})"_s << u"+0 Nelu币"_s << false;
        QTest::newRow("money earned") << uR"({"amount_cents": 1500})"_s << u"+¥15.00"_s << true;
        QTest::newRow("one coin") << uR"({"coin_delta": 1, "amount_cents": -5})"_s << u"+1 Nelu币"_s
                                  << true;
        // The sign stands before the currency mark, and cents become two decimals: -30000 / 100
        // gives -¥300.00.
        QTest::newRow("money paid out")
            << uR"({"amount_cents": -30000})"_s << u"-¥300.00"_s << false;
    }
    void billTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, amount);
        QFETCH(bool, gain);
        // Built from JSON so that a missing coin_delta and one of 0 remain different cases, as
        // they are in a server reply.
        const WalletTransaction bill
            = WalletTransaction::fromJson(boost::json::parse(json.toStdString()).as_object());
        QCOMPARE(WalletTransactionsModel::amountText(bill), amount);
        QCOMPARE(WalletTransactionsModel::isGain(bill), gain);
    }

    // The page: the balance card, the debt line, the bills with a pending
    // badge, and the filter, which asks the server and shows progress.
    void pageShowsWallet()
    {
        WalletFixture fixture;
        // The amount is in cents: 123456 / 100 is shown below as 1,234.56, with a thousands
        // separator.
        fixture.wallet.setBalance(
            { { "available_cents", 123456 }, { "ncoin", 300 }, { "refund_debt_coins", 150 } });
        fixture.wallet.setBills(
            { { { "type", "withdraw" },
                { "title", "收益提现" },
                { "amount_cents", -5000 },
                { "status", "pending" } },
              { { "type", "voice_income" }, { "title", "打赏收益" }, { "amount_cents", 1500 } } });
        PageScene scene(fixture);
        QTRY_VERIFY(scene.item("walletBalanceCard")->isVisible());
        QCOMPARE(scene.item("walletAvailable")->property("text").toString(),
                 QStringLiteral("1,234.56"));
        QCOMPARE(scene.item("walletRefundDebt")->property("text").toString(),
                 QStringLiteral("退款待抵扣 150 Nelu币，后续充值将优先抵扣。"));
        auto *bills
            = scene.window->findChild<WalletTransactionsModel *>(QStringLiteral("walletBills"));
        // Stays attached to the model while the filter changes its rows, and turns inconsistent
        // model signals into test failures. It therefore has to exist before the chip is tapped.
        QAbstractItemModelTester tester(bills,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(findVisibleItems(scene.window->contentItem(), u"walletBill"_s).size(), 2);
        // Of the two bills only the withdrawal has the status "pending", so the badge must not
        // appear on the other.
        QCOMPARE(findVisibleItems(scene.window->contentItem(), u"walletBillPending"_s).size(), 1);

        // Drops the requests of the first load, so the counts below start from zero.
        fixture.server.clearRequests();
        // The reply is held back so that the progress indicator stays up long enough to be
        // observed; its empty list then leads to the empty state.
        fixture.server.respond(
            "GET", QStringLiteral("/zuvo/wallet/transactions"),
            StandinReply::json({ { "items", boost::json::array {} } }).after(200));
        QVERIFY(clickItem(scene.item("walletFilter_收入")));
        QTRY_VERIFY(scene.item("walletBillsProgress")->isVisible());
        QTRY_COMPARE(fixture.server.requestsTo("GET", u"/zuvo/wallet/transactions"_s).size(), 1);
        const auto asked = fixture.server.requestsTo("GET", u"/zuvo/wallet/transactions"_s);
        QCOMPARE(asked.size(), 1);
        // The filtering is left to the server: the chip's label is translated to the query value
        // "income".
        QCOMPARE(asked.first().query.queryItemValue(QStringLiteral("type")),
                 QStringLiteral("income"));
        QTRY_VERIFY(scene.item("walletBillsEmpty")->isVisible());
        // The chosen chip again asks nothing.
        QVERIFY(clickItem(scene.item("walletFilter_收入")));
        // Gives an unwanted second request time to arrive before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(fixture.server.requestsTo("GET", u"/zuvo/wallet/transactions"_s).size(), 1);
        fixture.state->wallet()->setTxFilter(WalletController::TxFilter::All);
        ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
    }

    // A failed balance shows the skeleton with its message; bills offer a
    // retry.
    void pageFailures()
    {
        WalletFixture fixture;
        // Both errors are in place before the page is built, so even its first load fails and no
        // earlier balance can be shown.
        fixture.server.respond("GET", QStringLiteral("/zuvo/wallet/me"),
                               StandinReply::error(500, "Internal"));
        fixture.server.respond("GET", QStringLiteral("/zuvo/wallet/transactions"),
                               StandinReply::error(500, "Internal"));
        PageScene scene(fixture);
        QTRY_VERIFY(scene.item("walletBalanceError")->isVisible());
        // Without a balance the debt is unknown, so its line must stay hidden instead of showing a
        // zero.
        QVERIFY(!scene.item("walletRefundDebt")->isVisible());
        QTRY_VERIFY(scene.item("walletBillsRetry")->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
    }

    // The profile tab's wallet card opens the wallet.
    void profileTabCardOpensWallet()
    {
        testing::DemoSession demo;
        // Sets the process-wide session to the demo one before the page is built, in addition to
        // passing it as a property.
        AppState::setInstance(&demo.state());
        {
            // The inner block destroys the page before the process-wide session is cleared, so no
            // binding runs against a null instance.
            PageScene scene(&demo.state(), "features/profile/ProfileTab.qml");
            scene.window->resize(1000, 720);
            QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
            QTRY_COMPARE(scene.item("walletEntryBalance")->property("text").toString(),
                         u"余额 ¥256.80 · 1200 Nelu币"_s);
            // A picture is taken only when the variable names a directory; the checks are the same
            // either way.
            if (const QString dir = qEnvironmentVariable("ZUVO_RENDER_DIR"); !dir.isEmpty()) {
                QTest::qWait(300);
                scene.window->grabWindow().save(dir + u"/profile_wallet_card.png"_s);
            }
            QVERIFY(clickItem(scene.item("walletEntryCard")));
            QTRY_VERIFY(scene.item("walletPage"));
            ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
        }
        // Cleared while the demo session still exists, so the global pointer never refers to a
        // destroyed object.
        AppState::setInstance(nullptr);
    }

    // The app link "wallet" pushes the wallet page.
    void appLinkOpensWallet()
    {
        WalletFixture fixture;
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        // The shell is the first page of the stack and also receives that stack as its navigator,
        // which is where the link has to push the wallet page. Window, engine and session are
        // destroyed in that order, the reverse of their declaration.
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Zuvo
Window {
    id: window
    width: 480; height: 800; visible: true
    required property var session
    StackView {
        id: stack
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Component {
            NotificationShell { session: window.session; navigator: stack }
        }
    }
}
)",
                          QUrl(u"qrc:/test/Shell.qml"_s));
        std::unique_ptr<QQuickWindow> window(
            qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
                { { u"session"_s, QVariant::fromValue<QObject *>(fixture.state.get()) } })));
        QVERIFY2(window, qPrintable(component.errorString()));
        NotificationShellState *shell = nullptr;
        // The stack creates its first page from a component, so the shell is awaited before its
        // state object is looked up inside it.
        QTRY_VERIFY(findItem(window.get(), u"notificationShell"_s));
        shell = findItem(window.get(), u"notificationShell"_s)
                    ->findChild<NotificationShellState *>(u"notificationShellState"_s);
        QVERIFY(shell);
        // In this address "wallet" is the host and the path is empty, so the link has to be
        // recognised by its host.
        shell->dispatchDeepLink(QUrl(u"zuvo://wallet"_s));
        QTRY_VERIFY(findItem(window.get(), u"walletPage"_s));
        QTRY_VERIFY(findItem(window.get(), u"walletBalanceCard"_s)->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // The wallet page, the recharge sheet, the QR dialog and the withdrawal
    // page as pictures (kept under ZUVO_RENDER_DIR when it is set).
    void render()
    {
        QFETCH(bool, dark);
        WalletFixture fixture;
        fixture.wallet.setBalance({ { "available_cents", 25680 },
                                    { "frozen_cents", 5000 },
                                    { "ncoin", 1200 },
                                    { "total_income_cents", 56800 },
                                    { "refund_debt_coins", 150 } });
        const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
        // The six bills mix coins and cents, gains, losses and a zero amount, one pending entry,
        // and a current, an old and a missing time, so that one picture shows these row forms
        // together.
        fixture.wallet.setBills(
            { { { "type", "voice_income" },
                { "title", "语音房打赏收益" },
                { "subtitle", "来自 Mia" },
                { "amount_cents", 1500 },
                { "created_at", now } },
              { { "type", "gift_spend" }, { "title", "语音房打赏" }, { "coin_delta", -200 } },
              { { "type", "withdraw" },
                { "title", "收益提现" },
                { "amount_cents", -5000 },
                { "status", "pending" },
                { "created_at", "2025-01-02T03:04:05Z" } },
              { { "type", "refund" }, { "title", "充值退款" }, { "coin_delta", -600 } },
              { { "type", "recharge" }, { "title", "Nelu币充值" }, { "coin_delta", 6800 } },
              { { "type", "tip" }, { "title", "其他" }, { "amount_cents", 0 } } });
        fixture.wallet.setWithdrawalGates(true, true, true, true);
        fixture.wallet.setAlipayAccount(QStringLiteral("138****0000"));

        // Deleted with its contents at the end of the test, so without the variable the pictures
        // are still rendered and saved but do not remain.
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariableIsSet("ZUVO_RENDER_DIR")
            ? qEnvironmentVariable("ZUVO_RENDER_DIR")
            : scratch.path();
        QDir().mkpath(dir);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The theme is one shared instance, set before the page is built so that the page is
        // created in the right colours.
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        PageScene scene(fixture);
        QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
        QTRY_COMPARE(findVisibleItems(scene.window->contentItem(), u"walletBill"_s).size(), 6);
        // The pause lets animations finish before the window is captured. The theme is part of the
        // file name, as in wallet_page_dark.png, so the two rows do not overwrite each other.
        const auto snap = [&](const QString &name) {
            QTest::qWait(400);
            QVERIFY(scene.window->grabWindow().save(dir + u'/' + name + u'_' + theme
                                                    + QStringLiteral(".png")));
        };
        snap(QStringLiteral("wallet_page"));

        QVERIFY(clickItem(scene.item("walletRecharge")));
        QTRY_VERIFY(insideWindow(scene.item("rechargeConfirm")));
        snap(QStringLiteral("recharge_sheet"));
        // The wait gives up after about 150 requests, so an order decided at the 1000th stays open
        // and the dialog keeps showing its code while the picture is taken.
        fixture.wallet.setOrderOutcome(1000, QStringLiteral("paid"));
        QVERIFY(clickItem(scene.item("rechargeConfirm")));
        QTRY_VERIFY(scene.popup("alipayQrDialog"));
        snap(QStringLiteral("alipay_qr_dialog"));
        QVERIFY(clickItem(scene.item("alipayQrClose")));
        // The dialog must be gone before the next tap, which it could otherwise intercept.
        QTRY_VERIFY(!scene.popup("alipayQrDialog"));

        QVERIFY(clickItem(scene.item("walletWithdraw")));
        // The form does not exist until its page has been pushed; the first half of the condition
        // keeps the second from using a null item.
        QTRY_VERIFY(scene.item("withdrawalForm") && scene.item("withdrawalForm")->isVisible());
        snap(QStringLiteral("withdrawal_page"));
        ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
    }
};

// Provides main with an application object, which the windows need, and runs the slots of the
// class.
QTEST_MAIN(TestWalletPage)
#include "tst_wallet_page.moc"
