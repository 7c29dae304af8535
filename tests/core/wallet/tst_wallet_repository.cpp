#include "await_task.h"
#include "core/models/json_reader.h"
#include "core/wallet/wallet_repository.h"
#include "wallet_fixture.h"

#include <QTest>
#include <boost/json.hpp>
#include <functional>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;
using zuvo::testing::awaitTask;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::WalletFixture;

namespace {

using Operation = std::function<QCoro::Task<void>(const WalletRepository &)>;

// Gives calls with different result types the one signature that Operation needs. The value is
// awaited and thrown away, but an exception from the inner task still leaves through co_await and
// reaches the test. The task is taken by value, so this coroutine's frame owns it until it has
// finished.
template<typename T> QCoro::Task<void> dropResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace

// Test columns carry their values through Qt's metatype system, so addColumn and QFETCH need the
// type declared. The macro specialises a global template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Operation)

class TestWalletRepository : public QObject
{
    Q_OBJECT

private slots:
    // The rows hold lambdas instead of started tasks, because the repository they run on is built
    // only later, in requests().
    void requests_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // as sent, percent-encoded
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("balance") << Operation([](const WalletRepository &r) {
            return dropResult(r.fetchBalance());
        }) << QByteArray("GET") << u"/zuvo/wallet/me"_s
                                 << u""_s << QByteArray();
        QTest::newRow("all bills") << Operation([](const WalletRepository &r) {
            // An absent filter asks for type=all; in the next two rows true becomes type=income
            // and false type=expense, with the same limit of 20.
            return dropResult(r.fetchTransactions(std::nullopt));
        }) << QByteArray("GET") << u"/zuvo/wallet/transactions"_s
                                   << u"type=all&limit=20"_s << QByteArray();
        QTest::newRow("income") << Operation([](const WalletRepository &r) {
            return dropResult(r.fetchTransactions(true));
        }) << QByteArray("GET") << u"/zuvo/wallet/transactions"_s
                                << u"type=income&limit=20"_s << QByteArray();
        QTest::newRow("expense") << Operation([](const WalletRepository &r) {
            return dropResult(r.fetchTransactions(false));
        }) << QByteArray("GET") << u"/zuvo/wallet/transactions"_s
                                 << u"type=expense&limit=20"_s << QByteArray();
        QTest::newRow("order") << Operation([](const WalletRepository &r) {
            // The amount stays in cents, so 6800 goes out as the number 6800, and the channel enum
            // becomes the string alipay_qr.
            return dropResult(r.createRechargeOrder(6800, RechargeChannel::alipayQr));
        }) << QByteArray("POST")
                               << u"/zuvo/wallet/recharge/order"_s << u""_s
                               << QByteArray(R"({"amount_cents":6800,"channel":"alipay_qr"})");
        // A bare slash in "a/b" would split the id into two path segments, so it has to arrive as
        // %2F.
        QTest::newRow("order status, id as one segment")
            << Operation([](const WalletRepository &r) {
                   return dropResult(r.fetchRechargeOrder(QStringLiteral("a/b")));
               })
            << QByteArray("GET") << u"/zuvo/wallet/recharge/order/a%2Fb"_s << u""_s << QByteArray();
        QTest::newRow("withdrawal status") << Operation([](const WalletRepository &r) {
            return dropResult(r.fetchWithdrawalStatus());
        }) << QByteArray("GET") << u"/zuvo/wallet/withdraw/status"_s
                                           << u""_s << QByteArray();
        QTest::newRow("withdraw")
            << Operation([](const WalletRepository &r) {
                   // Needs no dropResult, since the call already yields Task<void>. The caller
                   // supplies the request id, which lets the expected body name it exactly.
                   return r.requestWithdrawal(5000, QStringLiteral("00112233aabbccdd"));
               })
            << QByteArray("POST") << u"/zuvo/wallet/withdraw"_s << u""_s
            << QByteArray(R"({"request_id":"00112233aabbccdd","amount_cents":5000})");
        QTest::newRow("bind account") << Operation([](const WalletRepository &r) {
            return r.bindWithdrawalAlipayAccount(QStringLiteral("a@b.cn"));
        }) << QByteArray("PUT") << u"/zuvo/wallet/withdraw/alipay-account"_s
                                      << u""_s << QByteArray(R"({"account":"a@b.cn"})");
        // An id that would reach another path stays one segment.
        QTest::newRow("cancel, id as one segment") << Operation([](const WalletRepository &r) {
            // The dots go out as they are, while the slash becomes %2F and the question mark %3F,
            // so neither a step to the parent path nor a query string is formed.
            return r.cancelWithdrawal(QStringLiteral("../x?y"));
        }) << QByteArray("POST") << u"/zuvo/wallet/withdraw/..%2Fx%3Fy/cancel"_s
                                                   << u""_s << QByteArray();
    }
    // Method, path, query and body as the server receives them, with the
    // session token as the one header of the wallet's own.
    void requests()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        WalletFixture fixture;
        // One wildcard handler answers every row. Its reply mixes balance and limit fields with an
        // empty list, because this test looks at the request and ignores the parsed result.
        fixture.server.route(method, QStringLiteral("/zuvo/wallet/*"), [](const StandinRequest &) {
            return StandinReply::json({ { "available_cents", 1 },
                                        { "min_cents", 1 },
                                        { "max_cents", 1 },
                                        { "items", boost::json::array {} } });
        });
        // Drops what the server recorded up to here, so the requests examined below come from the
        // operation alone.
        fixture.server.clearRequests();
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        awaitTask(operation(repository));
        // The lookup filters by method and path, so a wrong one shows up as a count of 0. QCOMPARE
        // then returns from the test, and first() is not reached on an empty list.
        const QList<StandinRequest> sent = fixture.server.requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.toString(QUrl::FullyEncoded), query);
        // A request without a body has a JSON value of null, which serializes to the text "null".
        // Bodies are compared as text, so the order of their keys counts too.
        QCOMPARE(QByteArray(boost::json::serialize(sent.first().json).c_str()),
                 body.isEmpty() ? QByteArray("null") : body);
        QCOMPARE(sent.first().header("x-session-token"), fixture.token().toUtf8());
    }

    // Without a session the header goes out empty, not missing.
    void emptyTokenHeader()
    {
        WalletFixture fixture;
        fixture.state->stoatClient()->setToken(std::nullopt);
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        QVERIFY_THROWS_EXCEPTION(HttpError, awaitTask(repository.fetchBalance()));
        // The call fails, yet its request was recorded. The log was not cleared in this test, so
        // the last entry is taken.
        const StandinRequest sent = fixture.server.requestsTo("GET", u"/zuvo/wallet/me"_s).last();
        // Presence and value are checked apart, as an empty value alone would not show that the
        // header was sent.
        QVERIFY(sent.headers.contains("x-session-token"));
        QCOMPARE(sent.header("x-session-token"), QByteArray());
    }

    void readsAnswers()
    {
        WalletFixture fixture;
        fixture.wallet.setBalance({ { "available_cents", 2500 }, { "ncoin", 88 } });
        // One bill of each direction, so the income and the expense filter must each yield exactly
        // one entry.
        fixture.wallet.setBills({ { { "type", "voice_income" }, { "amount_cents", 1500 } },
                                  { { "type", "gift_spend" }, { "coin_delta", -200 } } });
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        const WalletBalance balance = awaitTask(repository.fetchBalance());
        QCOMPARE(balance.availableCents, 2500);
        QCOMPARE(balance.coinBalance, 88);
        const QList<WalletTransaction> income = awaitTask(repository.fetchTransactions(true));
        QCOMPARE(income.size(), 1);
        QCOMPARE(income.first().type, WalletTxType::voiceIncome);
        const QList<WalletTransaction> expense = awaitTask(repository.fetchTransactions(false));
        QCOMPARE(expense.size(), 1);
        // The delta is optional and signed: a spend of 200 coins stays -200.
        QCOMPARE(expense.first().coinDelta, std::optional<qint64>(-200));
    }

    // Each row puts the wrong type one level deeper: the root, the items value, then an element of
    // the list. All three are valid JSON, so it is the type check that fails and not the parser.
    void refusedShapes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("items not a list") << QByteArray(R"({"items": {}})");
        QTest::newRow("an item not an object") << QByteArray(R"({"items": [{}, "x"]})");
    }
    void refusedShapes()
    {
        QFETCH(QByteArray, answer);
        WalletFixture fixture;
        fixture.server.respond("GET", QStringLiteral("/zuvo/wallet/transactions"),
                               StandinReply::raw(answer, "application/json"));
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 awaitTask(repository.fetchTransactions(std::nullopt)));
    }

    // A refused session token on a wallet request ends the session, like
    // every request on the main connection.
    void unauthorizedSignsOut()
    {
        WalletFixture fixture;
        fixture.server.respond("GET", QStringLiteral("/zuvo/wallet/me"),
                               StandinReply::error(401, "Unauthorized"));
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        QVERIFY_THROWS_EXCEPTION(HttpError, awaitTask(repository.fetchBalance()));
        // Polled, because the sign-out may come after the exception has reached the caller.
        QTRY_VERIFY(!fixture.authState().signedIn());
    }

    // A repository of an earlier instance sends nothing once the client
    // serves another one, not even to its own instance.
    void repositoryOfAnEarlierInstanceSendsNothing()
    {
        WalletFixture fixture;
        // Has to be built before the switch below, so that it is given the first instance's
        // config.
        const WalletRepository repository(fixture.state->stoatClient(),
                                          fixture.state->instanceConfig());
        fixture.state->setInstanceConfig(InstanceConfig(u"127.0.0.1:1"_s));
        // With a token in place, the cancelled result cannot be put down to a missing session.
        fixture.state->stoatClient()->setToken(u"token-of-the-other-instance"_s);
        fixture.server.clearRequests();
        // A plain try block is used because the kind of the error is checked as well. QFAIL
        // returns from the test if nothing is thrown.
        try {
            awaitTask(repository.fetchBalance());
            QFAIL("the request must not go out");
        } catch (const HttpError &error) {
            QCOMPARE(error.kind(), HttpErrorKind::cancelled);
        }
        // Looks at the whole log, so a request to any path would fail the test.
        QVERIFY(fixture.server.requests().isEmpty());
    }

    // The pinned certificate admits the stand-in; another digest refuses it.
    void pinnedCertificate()
    {
        WalletFixture fixture;
        StoatClient stranger(fixture.state->instanceConfig(), QByteArray(64, 'a'), {});
        stranger.setToken(fixture.token());
        const WalletRepository repository(&stranger, fixture.state->instanceConfig());
        try {
            awaitTask(repository.fetchBalance());
            QFAIL("an unknown certificate must be refused");
        } catch (const HttpError &error) {
            QCOMPARE(error.kind(), HttpErrorKind::badCertificate);
        }
    }
};

// Starts a QCoreApplication without a GUI, which is enough for the event loop that network calls
// and coroutines need.
QTEST_GUILESS_MAIN(TestWalletRepository)
#include "tst_wallet_repository.moc"
