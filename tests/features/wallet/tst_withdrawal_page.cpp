#include "features/wallet/withdrawal_page_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "wallet_fixture.h"
#include "wallet_scene.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::WalletFixture;

namespace {

// Submissions are POSTs to exactly this path; a cancellation goes to this path plus the request id
// and "/cancel", so it is not counted among the submissions.
const QString withdrawPath = u"/zuvo/wallet/withdraw"_s;
const QString statusPath = u"/zuvo/wallet/withdraw/status"_s;
// Expected wherever the reply leaves open whether the request was accepted: a dropped connection,
// a 502, or a 409 without a detail. The tests pair it with exactly one reload of the status.
const QString unclear = u"暂未收到操作结果，正在刷新申请状态。"_s;

// Alice with 20 yuan of earnings, limits of 10 to 5,000 yuan.
struct WithdrawalFixture : WalletFixture
{
    WithdrawalFixture()
    {
        // With limits of 1000 to 500000 cents, the balance of 2000 is the effective upper bound:
        // "20" can be sent, "20.01" (2001 cents) cannot, although both are far below the maximum.
        wallet.setBalance({ { "available_cents", 2000 } });
        wallet.setWithdrawalLimits(1000, 500000);
    }

    // Builds the state without QML, so it has to make the calls the QML engine would make. It
    // returns once the first status load has ended, whether in success or failure; replies to that
    // load must therefore be set before calling it.
    std::unique_ptr<WithdrawalPageState> page()
    {
        auto state = std::make_unique<WithdrawalPageState>();
        // The local `state` hides the fixture's member of the same name, hence `this->`. The
        // session goes in before componentComplete, as QML assigns properties before completion.
        state->setSession(this->state.get());
        state->componentComplete();
        // qFatal rather than QVERIFY, because QVERIFY leaves with a plain `return;`, which a
        // function returning a value cannot use.
        if (!QTest::qWaitFor([&] { return state->load() != WithdrawalPageState::Load::Loading; }))
            qFatal("no withdrawal status");
        return state;
    }
    // The ids of the requests sent, each once in a row: the network layer
    // sends a request again when the connection drops before the answer.
    QStringList sentIds() const
    {
        QStringList ids;
        for (const StandinRequest &request : server.requestsTo("POST", withdrawPath)) {
            const QString id
                = QString::fromStdString(std::string(request.json.at("request_id").as_string()));
            // Collapses neighbours only: ids A, A, B give A, B, whereas A, B, A stays as three
            // entries, so a wrong return to an earlier id still shows up.
            if (ids.isEmpty() || ids.last() != id)
                ids.append(id);
        }
        return ids;
    }
    // A running total for the fixture's server that includes the load made by page(). Tests take
    // it before acting and compare the difference.
    qsizetype statusLoads() const { return server.requestsTo("GET", statusPath).size(); }
};

// Waits for both conditions because a submission can be followed by a status reload: the request
// may be over while the load is still running. It relies on submit() setting busy before it
// returns, which requestIdReuse checks. A timeout yields false, so callers wrap it in QVERIFY.
bool settled(WithdrawalPageState &page)
{
    return QTest::qWaitFor(
        [&] { return !page.busy() && page.load() != WithdrawalPageState::Load::Loading; });
}

// The withdrawal page pushed onto a navigator, once its push has ended: the
// navigator takes no taps while it moves a page.
std::unique_ptr<QQuickWindow> openPage(QmlHarness &harness, WithdrawalFixture &fixture)
{
    // The component, and so the window, lives in the harness's engine. Callers declare the harness
    // before the window so that the window is destroyed first.
    QQmlComponent component(&harness.engine());
    component.setData(testing::walletSceneWindow, QUrl(u"qrc:/test/Scene.qml"_s));
    // The scene declares `session` and `page` as required, so they must be supplied at creation;
    // setting them afterwards would be too late and creation would fail.
    std::unique_ptr<QQuickWindow> window(
        qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
            { { u"session"_s, QVariant::fromValue<QObject *>(fixture.state.get()) },
              { u"page"_s, QmlHarness::moduleUrl(u"features/wallet/WithdrawalPage.qml"_s) } })));
    if (!window) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    const QQuickItem *navigator = findItem(window.get(), u"navigator"_s);
    if (!QTest::qWaitFor([&] { return !navigator->property("busy").toBool(); }))
        return nullptr;
    return window;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus "_data". Tests that need a
// server build their own fixture, so no balance, reply or request count carries over between rows.
class TestWithdrawalPage : public QObject
{
    Q_OBJECT

private slots:
    void parseCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << u"100"_s << qint64(10000);
        // A single decimal counts tenths: "0.5" is 50 cents, not 5.
        QTest::newRow("one decimal") << u"0.5"_s << qint64(50);
        QTest::newRow("two decimals") << u"12.34"_s << qint64(1234);
        QTest::newRow("spaces") << u"  8.8  "_s << qint64(880);
        // Four digits before the point is the longest whole part accepted; "12345" below is
        // refused for its length, before any limit of the wallet comes into play.
        QTest::newRow("largest") << u"9999.99"_s << qint64(999999);
        QTest::newRow("three decimals") << u"1.234"_s << qint64(-1);
        QTest::newRow("five digits") << u"12345"_s << qint64(-1);
        QTest::newRow("no leading digit") << u".5"_s << qint64(-1);
        QTest::newRow("negative") << u"-1"_s << qint64(-1);
        QTest::newRow("trailing point") << u"1."_s << qint64(-1);
        QTest::newRow("grouped") << u"1,000"_s << qint64(-1);
        // Full-width digits, which QChar::isDigit would accept. Just the ASCII digits may count.
        QTest::newRow("other digits") << u"１２"_s << qint64(-1);
    }
    void parseCents()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        // An empty optional becomes -1, which cannot be confused with a parsed amount because
        // negative texts are refused.
        QCOMPARE(WithdrawalPageState::parseCents(text).value_or(-1), cents);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("sent");
        // Both bounds are inclusive: 1000 cents meets the minimum and 2000 uses up the balance,
        // while 999 and 2001 miss by one cent.
        QTest::newRow("minimum") << u"10"_s << true;
        QTest::newRow("all available") << u"20"_s << true;
        QTest::newRow("below minimum") << u"9.99"_s << false;
        QTest::newRow("above available") << u"20.01"_s << false;
        QTest::newRow("not an amount") << u"abc"_s << false;
    }
    void limits()
    {
        QFETCH(QString, amount);
        QFETCH(bool, sent);
        WithdrawalFixture fixture;
        auto page = fixture.page();
        page->submit(amount);
        QVERIFY(settled(*page));
        // Counted at the server, so a refused amount is shown to have been stopped before any
        // request went out, not merely reported as an error.
        QCOMPARE(fixture.sentIds().size(), sent ? 1 : 0);
        QCOMPARE(page->error(), sent ? QString() : u"请输入符合限额的提现金额"_s);
    }

    // After an unclear outcome the same amount goes out under the same id;
    // another amount gets a new one, and so does the next request after a
    // success.
    void requestIdReuse()
    {
        WithdrawalFixture fixture;
        auto page = fixture.page();
        QSignalSpy cleared(page.get(), &WithdrawalPageState::amountCleared);
        // Stays in force for the next three submissions, until the success reply replaces it
        // below.
        fixture.server.respond("POST", withdrawPath, StandinReply::dropped());
        const qsizetype loads = fixture.statusLoads();
        page->submit(u"15"_s);
        // Checked straight after submit(), without running the event loop: otherwise settled()
        // could return before the request had begun.
        QVERIFY(page->busy());
        QVERIFY(settled(*page));
        QCOMPARE(page->error(), unclear);
        QCOMPARE(fixture.statusLoads(), loads + 1);
        // A different text for the same 1500 cents. The id has to follow the parsed amount, not
        // what was typed.
        page->submit(u"15.0"_s);
        QVERIFY(settled(*page));
        page->submit(u"16"_s);
        QVERIFY(settled(*page));
        QStringList ids = fixture.sentIds();
        // "15" twice under one id, then "16" under a new one.
        QCOMPARE(ids.size(), 2);
        QVERIFY(QRegularExpression(u"^[0-9a-f]{16}$"_s).match(ids[0]).hasMatch());
        // Gathers the distinct ids sent for one amount. Unlike sentIds(), it drops repeats
        // wherever they occur, so a size of 1 means that amount never went out under a second id.
        const auto sentFor = [&](int cents) {
            QStringList found;
            for (const StandinRequest &r : fixture.server.requestsTo("POST", withdrawPath)) {
                if (r.json.at("amount_cents").as_int64() == cents)
                    found.append(
                        QString::fromStdString(std::string(r.json.at("request_id").as_string())));
            }
            found.removeDuplicates();
            return found;
        };
        QCOMPARE(sentFor(1500).size(), 1);
        QCOMPARE(sentFor(1600), QStringList { ids[1] });
        // Unclear outcomes must leave the typed amount in place, so that it can be sent again.
        QCOMPARE(cleared.size(), 0);

        fixture.server.respond("POST", withdrawPath, StandinReply::json(boost::json::object {}));
        page->submit(u"16"_s);
        QVERIFY(settled(*page));
        QCOMPARE(cleared.size(), 1);
        QVERIFY(!page->requestId());
        page->submit(u"16"_s);
        QVERIFY(settled(*page));
        // The success went out under the id of the failed "16"; the next
        // request has a new one.
        ids = fixture.sentIds();
        // The five submissions carry A, A, B, B, C: "15" and "15.0", the failed "16" and its
        // successful repeat, then the new "16". Collapsing neighbours leaves three.
        QCOMPARE(ids.size(), 3);
        QCOMPARE(ids[1], sentFor(1600).first());
        QVERIFY(ids[2] != ids[1]);
    }

    void outcome_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("400 without detail")
            << StandinReply::error(400, "Bad") << u"请求失败，请重试"_s << false;
        QTest::newRow("403 with detail")
            << StandinReply::json({ { "detail", "今日提现次数已用完" } }, 403)
            << u"今日提现次数已用完"_s << false;
        // A 409 reloads the status even when its detail is shown, unlike the 403 above: the detail
        // speaks of a request already in progress, which the page may not be showing yet.
        QTest::newRow("409 with detail")
            << StandinReply::json({ { "detail", "已有处理中的提现申请" } }, 409)
            << u"已有处理中的提现申请"_s << true;
        QTest::newRow("409 without detail")
            << StandinReply::error(409, "Conflict") << unclear << true;
        QTest::newRow("502") << StandinReply::error(502, "BadGateway") << unclear << true;
        QTest::newRow("no answer") << StandinReply::dropped() << unclear << true;
    }
    // Refusals keep everything as it is; unclear outcomes reload the status.
    void outcome()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, error);
        QFETCH(bool, reloads);
        WithdrawalFixture fixture;
        auto page = fixture.page();
        fixture.server.respond("POST", withdrawPath, reply);
        const qsizetype loads = fixture.statusLoads();
        page->submit(u"12"_s);
        QVERIFY(settled(*page));
        QCOMPARE(page->error(), error);
        QCOMPARE(fixture.statusLoads(), loads + (reloads ? 1 : 0));
        // The id survives refusals as well as unclear outcomes; in these tests it is a success
        // that clears it.
        QVERIFY(page->requestId());
    }

    // `detail` holds the texts that blocks() collects for the expected block, joined with "|" in
    // the order it reads them. An empty text still takes its place, which gives the "||" in the
    // approved row.
    void blocks_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<WithdrawalPageState::Block>("block");
        QTest::addColumn<QString>("detail");
        const QByteArray limits
            = R"("available_cents": 2000, "min_cents": 1000, "max_cents": 500000)";
        // `rest` continues the object after the limits, so each piece passed in starts with a
        // comma.
        const auto with = [&limits](const char *rest) {
            return "{" + limits + rest + "}";
        };
        // A pending request wins over both "enabled" and "verified" being false. The recent list
        // holds just that same request r1, so hasRecent() is true while the model has 0 rows: the
        // pending entry is not listed twice.
        QTest::newRow("pending, whatever else")
            << with(R"(, "enabled": false, "verified": false, "pending":
                {"request_id": "r1", "amount_cents": 1500, "status": "pending",
                 "masked_alipay_account": "a***@b.cn"}, "recent":
                [{"request_id": "r1", "amount_cents": 1500, "status": "pending"}])")
            << WithdrawalPageState::Block::Pending
            << u"待审核 · ¥15.00|申请金额已冻结。取消申请后将退回可用收益。|收款支付宝账号 a***@b.cn|cancel|recent 0"_s;
        QTest::newRow("approved cannot be cancelled")
            << with(R"(, "enabled": true, "verified": true, "pending":
                {"request_id": "r1", "amount_cents": 1500, "status": "approved"}, "recent": [])")
            << WithdrawalPageState::Block::Pending
            << u"已通过审核，等待打款 · ¥15.00|审核已通过，到账前申请金额继续冻结。||keep|none"_s;
        QTest::newRow("closed") << with(R"(, "enabled": false, "verified": true)")
                                << WithdrawalPageState::Block::Closed << u""_s;
        QTest::newRow("not verified") << with(R"(, "enabled": true, "verified": false)")
                                      << WithdrawalPageState::Block::RealnameGate
                                      << u"申请提现前需完成实名认证。|去实名认证|false"_s;
        // The account is verified, yet the gate appears because the payout identity is explicitly
        // false. The final "true" is gateForWithdrawal(), which sets this gate apart from the
        // general one above.
        QTest::newRow("identity for payouts missing")
            << with(R"(, "enabled": true, "verified": true, "requires_alipay_account": true,
                "withdrawal_identity_ready": false)")
            << WithdrawalPageState::Block::RealnameGate
            << u"请先完成提现实名核验，再绑定支付宝收款账号。|去核验|true"_s;
        QTest::newRow("form") << with(R"(, "enabled": true, "verified": true)")
                              << WithdrawalPageState::Block::Form
                              << u"可提现收益 ¥20.00|单笔最低 ¥10.00|submit"_s;
        // "withdrawal_identity_ready" is absent here, and absence must not raise the gate as an
        // explicit false does. The form shows, but an unbound account blocks submitting.
        QTest::newRow("form, account required but unbound")
            << with(R"(, "enabled": true, "verified": true, "requires_alipay_account": true)")
            << WithdrawalPageState::Block::Form
            << u"可提现收益 ¥20.00|单笔最低 ¥10.00|请绑定与本人实名一致的账号|no submit"_s;
        // 999 cents is one below the minimum of 1000: the form still appears, with submitting
        // disabled.
        QTest::newRow("form, too little earned")
            << QByteArray(R"({"available_cents": 999, "min_cents": 1000, "max_cents": 500000,
                "enabled": true, "verified": true})")
            << WithdrawalPageState::Block::Form << u"可提现收益 ¥9.99|单笔最低 ¥10.00|no submit"_s;
    }
    void blocks()
    {
        QFETCH(QByteArray, status);
        QFETCH(WithdrawalPageState::Block, block);
        QFETCH(QString, detail);
        WithdrawalFixture fixture;
        // Must precede page(), which waits for the first load and would otherwise read the
        // fixture's default status.
        fixture.server.respond("GET", statusPath, StandinReply::raw(status, "application/json"));
        auto page = fixture.page();
        QCOMPARE(page->load(), WithdrawalPageState::Load::Ready);
        QCOMPARE(page->block(), block);
        QStringList shown;
        switch (block) {
        case WithdrawalPageState::Block::Pending:
            shown << page->pendingTitle() << page->pendingNote() << page->pendingAccount()
                  << (page->canCancel() ? u"cancel"_s : u"keep"_s)
                  << (page->hasRecent() ? u"recent %1"_s.arg(page->recent()->rowCount())
                                        : u"none"_s);
            break;
        case WithdrawalPageState::Block::Closed:
            break;
        case WithdrawalPageState::Block::RealnameGate:
            shown << page->gateText() << page->gateButton()
                  << (page->gateForWithdrawal() ? u"true"_s : u"false"_s);
            break;
        case WithdrawalPageState::Block::Form:
            shown << page->availableText() << page->minimumText();
            // The account text is added just when an account is required, so form rows have three
            // or four parts.
            if (page->requiresAccount())
                shown << page->accountText();
            shown << (page->canSubmit() ? u"submit"_s : u"no submit"_s);
            break;
        }
        QCOMPARE(shown.join(u'|'), detail);
    }

    // A status that cannot be read counts as a failed load.
    void unreadableStatus()
    {
        WithdrawalFixture fixture;
        // Well-formed JSON, but without the limits and flags the other status bodies carry.
        fixture.server.respond("GET", statusPath, StandinReply::json({ { "available_cents", 1 } }));
        auto page = fixture.page();
        QCOMPARE(page->load(), WithdrawalPageState::Load::Failed);
    }

    // A request, then its cancellation; each reloads balance, bills and
    // status.
    void requestAndCancel()
    {
        WithdrawalFixture fixture;
        auto page = fixture.page();
        page->submit(u"12.5"_s);
        QVERIFY(settled(*page));
        QCOMPARE(page->block(), WithdrawalPageState::Block::Pending);
        QCOMPARE(page->pendingTitle(), u"待审核 · ¥12.50"_s);
        // The server knows the request by the id the page generated, so the same id must appear in
        // the cancel path.
        const QString id = fixture.sentIds().first();
        page->cancelPending();
        QVERIFY(settled(*page));
        QCOMPARE(fixture.server.requestsTo("POST", withdrawPath + u'/' + id + u"/cancel"_s).size(),
                 1);
        // With the request cancelled nothing is pending, so the form returns and the request moves
        // to the recent list, whose UserRole holds the status text.
        QCOMPARE(page->block(), WithdrawalPageState::Block::Form);
        QVERIFY(page->hasRecent());
        QCOMPARE(page->recent()->data(page->recent()->index(0), Qt::UserRole).toString(),
                 u"已取消，金额已退回"_s);
    }

    void account_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("mobile") << u"13800000000"_s << true;
        QTest::newRow("mobile too short") << u"1380000000"_s << false;
        QTest::newRow("mobile not starting with 1") << u"23800000000"_s << false;
        // Surrounding white space is trimmed before the check; white space inside is refused.
        QTest::newRow("e-mail, spaces around") << u"  a.b@pay.cn "_s << true;
        QTest::newRow("no dot after @") << u"a@paycn"_s << false;
        QTest::newRow("two @") << u"a@b@c.cn"_s << false;
        QTest::newRow("space inside") << u"a b@c.cn"_s << false;
        // Every Unicode white space counts, as in the browser's pattern.
        QTest::newRow("ideographic space inside") << u"a\u3000b@c.cn"_s << false;
        QTest::newRow("no-break space in the domain") << u"a@c\u00A0d.cn"_s << false;
        QTest::newRow("ideographic spaces around") << u"\u3000a@c.cn\u3000"_s << true;
    }
    void account()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(WithdrawalPageState::isValidAlipayAccount(text), valid);
    }

    // The real-name gate opens the real-name page for withdrawals; closing
    // it, however it closes, loads the status again.
    void realnameGate()
    {
        WithdrawalFixture fixture;
        // The last argument is what differs from bindAccountThroughDialog: false brings up the
        // gate, true lets the form through.
        fixture.wallet.setWithdrawalGates(true, true, true, false);
        QmlHarness harness;
        const std::unique_ptr<QQuickWindow> window = openPage(harness, fixture);
        QVERIFY(window);
        QQuickItem *gate = nullptr;
        // The lookup is repeated on each try, since the button may not exist or be visible until
        // the status has loaded.
        QTRY_VERIFY((gate = findItem(window.get(), u"withdrawalGateButton"_s))
                    && gate->isVisible());
        QCOMPARE(gate->property("text").toString(), u"去核验"_s);
        const qsizetype loads = fixture.statusLoads();
        QVERIFY(clickItem(gate));
        QQuickItem *realname = nullptr;
        QTRY_VERIFY((realname = findItem(window.get(), u"realnamePage"_s)));
        QCOMPARE(realname->property("forWithdrawal").toBool(), true);
        // The page is found while it is still sliding in; a tap on its back button before the push
        // ends would be lost.
        QTRY_VERIFY(!findItem(window.get(), u"navigator"_s)->property("busy").toBool());
        // Searched from the real-name page, so that a back button of the same name on the page
        // beneath cannot be picked.
        QVERIFY(clickItem(zuvo::testing::findVisualItem(realname, u"appBarBack"_s)));
        QTRY_COMPARE(fixture.statusLoads(), loads + 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // The account dialog keeps an invalid text with its hint and sends a
    // valid one trimmed.
    void bindAccountThroughDialog()
    {
        WithdrawalFixture fixture;
        fixture.wallet.setWithdrawalGates(true, true, true, true);
        QmlHarness harness;
        const std::unique_ptr<QQuickWindow> window = openPage(harness, fixture);
        QVERIFY(window);
        QTRY_VERIFY(findItem(window.get(), u"withdrawalAccountRow"_s)
                    && findItem(window.get(), u"withdrawalAccountRow"_s)->isVisible());
        QCOMPARE(findItem(window.get(), u"withdrawalAccount"_s)->property("text").toString(),
                 u"请绑定与本人实名一致的账号"_s);
        // The 20 yuan available would be enough to submit; the missing account alone disables the
        // button.
        QVERIFY(!findItem(window.get(), u"withdrawalSubmit"_s)->isEnabled());
        QVERIFY(clickItem(findItem(window.get(), u"withdrawalAccountRow"_s)));
        QTRY_VERIFY(findItem(window.get(), u"alipayAccountField"_s));
        QQuickItem *field = findItem(window.get(), u"alipayAccountField"_s);
        // Refused for the missing dot after the "@". The dialog has to stay open, as `field` is
        // used again below.
        field->setProperty("text", u"a@paycn"_s);
        QVERIFY(clickItem(findItem(window.get(), u"alipayAccountSave"_s)));
        QTRY_VERIFY(findItem(window.get(), u"alipayAccountInvalid"_s)->isVisible());
        field->setProperty("text", u"  13800000000 "_s);
        QVERIFY(clickItem(findItem(window.get(), u"alipayAccountSave"_s)));
        const auto bound = [&] {
            return fixture.server.requestsTo("PUT", u"/zuvo/wallet/withdraw/alipay-account"_s);
        };
        // A total of one PUT also proves that the earlier save with the invalid text sent nothing.
        QTRY_COMPARE(bound().size(), 1);
        QCOMPARE(boost::json::serialize(bound().first().json),
                 std::string(R"({"account":"13800000000"})"));
        // The row shows the bound number masked, with its first three and last four digits.
        // Waiting for it also ensures that the new account has arrived before the submit button is
        // checked.
        QTRY_COMPARE(findItem(window.get(), u"withdrawalAccount"_s)->property("text").toString(),
                     u"138****0000"_s);
        QVERIFY(findItem(window.get(), u"withdrawalSubmit"_s)->isEnabled());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

// Supplies main() and runs the slots. The class is declared in a .cpp file, so the moc output has
// to be included after it for Q_OBJECT to link.
QTEST_MAIN(TestWithdrawalPage)
#include "tst_withdrawal_page.moc"
