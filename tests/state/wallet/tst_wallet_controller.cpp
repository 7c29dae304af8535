#include "state/wallet/wallet_controller.h"
#include "wallet_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::WalletFixture;

namespace {

const QString balancePath = QStringLiteral("/zuvo/wallet/me");
const QString billsPath = QStringLiteral("/zuvo/wallet/transactions");

StandinReply balanceOf(qint64 coins, int delayMs = 0)
{
    return StandinReply::json({ { "ncoin", coins } }).after(delayMs);
}

} // namespace

class TestWalletController : public QObject
{
    Q_OBJECT

private slots:
    // First use loads; further uses do not ask again.
    void loadsOnFirstUse()
    {
        WalletFixture fixture;
        fixture.server.respond("GET", balancePath, balanceOf(7));
        WalletController *wallet = fixture.state->wallet();
        QVERIFY(!wallet->hasBalance());
        wallet->ensureBalance();
        QVERIFY(wallet->balanceLoading());
        QTRY_VERIFY(wallet->hasBalance());
        QCOMPARE(wallet->balance().coinBalance, 7);
        wallet->ensureBalance();
        QCOMPARE(fixture.server.requestsTo("GET", balancePath).size(), 1);
    }

    // An invalidation keeps the known balance on show until the new one.
    void reloadKeepsPrevious()
    {
        WalletFixture fixture;
        WalletController *wallet = fixture.state->wallet();
        fixture.server.respond("GET", balancePath, balanceOf(7));
        wallet->ensureBalance();
        QTRY_VERIFY(wallet->hasBalance());
        fixture.server.respond("GET", balancePath, StandinReply::error(500, "Internal").after(100));
        wallet->invalidateBalance();
        QVERIFY(wallet->balanceLoading());
        QCOMPARE(wallet->balance().coinBalance, 7);
        QTRY_VERIFY(wallet->balanceFailed());
        QVERIFY(!wallet->balanceLoading());
        QCOMPARE(wallet->balance().coinBalance, 7); // the debt line still reads it
    }

    // A balance asked for in one session never shows in the next, and the
    // wallet is empty after every change of session.
    void sessionChangeDropsAnswers()
    {
        WalletFixture fixture;
        WalletController *wallet = fixture.state->wallet();
        fixture.server.respond("GET", balancePath, balanceOf(7));
        wallet->ensureBalance();
        QTRY_VERIFY(wallet->hasBalance());

        // Signed out: nothing of the old wallet stays.
        fixture.server.respond("GET", balancePath, balanceOf(111, 300));
        fixture.server.respond(
            "GET", billsPath,
            StandinReply::json({ { "items", { { { "title", "old" } } } } }).after(300));
        wallet->invalidateBalance();
        wallet->ensureTransactions();
        QCoro::waitFor(fixture.auth().logout());
        QVERIFY(!wallet->hasBalance());
        QVERIFY(!wallet->balanceLoading());
        QVERIFY(wallet->transactions().isEmpty());

        // The next session starts empty; the late answers of the first are
        // dropped.
        QVERIFY(QCoro::waitFor(
            fixture.auth().login(fixture.server.host(), fixture.email, fixture.password)));
        QTest::qWait(500);
        QVERIFY(!wallet->hasBalance());
        QVERIFY(wallet->transactions().isEmpty());
        QCOMPARE(fixture.server.requestsTo("GET", balancePath).size(), 2);

        fixture.server.respond("GET", balancePath, balanceOf(222));
        wallet->ensureBalance();
        QTRY_VERIFY(wallet->hasBalance());
        QCOMPARE(wallet->balance().coinBalance, 222);
    }

    // A new filter drops the shown bills and the answer of the old filter.
    void filterChangeDropsOldAnswer()
    {
        WalletFixture fixture;
        WalletController *wallet = fixture.state->wallet();
        fixture.server.route("GET", billsPath, [](const StandinRequest &request) {
            const QString type = request.query.queryItemValue(QStringLiteral("type"));
            return StandinReply::json({ { "items", { { { "title", type.toStdString() } } } } })
                .after(type == QLatin1String("all") ? 300 : 0);
        });
        wallet->ensureTransactions();
        wallet->setTxFilter(WalletController::TxFilter::Income);
        QVERIFY(wallet->transactionsLoading());
        QTRY_VERIFY(!wallet->transactionsLoading());
        QCOMPARE(wallet->transactions().first().title, QStringLiteral("income"));
        QTest::qWait(400);
        QCOMPARE(wallet->transactions().first().title, QStringLiteral("income"));
        // Choosing the chosen filter again asks nothing.
        const qsizetype asked = fixture.server.requestsTo("GET", billsPath).size();
        wallet->setTxFilter(WalletController::TxFilter::Income);
        QCOMPARE(fixture.server.requestsTo("GET", billsPath).size(), asked);
    }
};

QTEST_GUILESS_MAIN(TestWalletController)
#include "tst_wallet_controller.moc"
