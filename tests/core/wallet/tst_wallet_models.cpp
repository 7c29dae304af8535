/*
 * Checks how wallet JSON is read into typed models and how amounts, times and states are put into
 * words. The reading tests flatten a model into one line of text and compare it with the row, and
 * summary turns a refusal into the word "fails", so accepted and refused input share one
 * comparison. Time tests pass in their own current time and depend on the local zone that
 * initTestCase sets before the other tests run. The formatting tests work on whole cents.
 */
#include "core/models/json_reader.h"
#include "core/wallet/recharge_order.h"
#include "core/wallet/wallet_balance.h"
#include "core/wallet/wallet_format.h"
#include "core/wallet/wallet_transaction.h"
#include "core/wallet/withdrawal_status.h"
#include "local_time_zone.h"

#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Malformed text raises an error other than JsonTypeError, so a typing mistake in a row is not
// mistaken for an expected "fails".
boost::json::object parse(const char *text)
{
    return boost::json::parse(text).as_object();
}

// Makes an absent value visible, so that it differs from an empty text in the compared line.
QString opt(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("<none>");
}

QString opt(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QStringLiteral("<none>");
}

// A read as one comparable line, or "fails" when the reader refuses.
template<typename Read> QString summary(Read read)
{
    // Only the reader's own type error counts as a refusal; any other exception escapes and fails
    // the test.
    try {
        return read();
    } catch (const JsonTypeError &) {
        return QStringLiteral("fails");
    }
}

// Without a zone argument QDateTime means local time, so these values are Berlin times once
// initTestCase has run.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class TestWalletModels : public QObject
{
    Q_OBJECT

private slots:
    // A zone with clock changes, so that a day of 23 hours is in reach.
    void initTestCase()
    {
        QVERIFY2(testing::useLocalTimeZone("Europe/Berlin"),
                 "local time does not follow Europe/Berlin");
    }

    void balance_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read"); // available,frozen,coins,income,debt
        QTest::newRow("all fields") << uR"({"available_cents": 2000, "frozen_cents": 500,
            "ncoin": 1200, "total_income_cents": 9900, "refund_debt_coins": 150})"_s
                                    << u"2000,500,1200,9900,150"_s;
        QTest::newRow("fraction truncated, missing is 0")
            << uR"({"ncoin": 12.9})"_s << u"0,0,12,0,0"_s;
        // Cutting -3.7 toward zero gives -3, whereas rounding down would give -4.
        QTest::newRow("negative fraction toward zero")
            << uR"({"frozen_cents": -3.7})"_s << u"0,-3,0,0,0"_s;
        // An explicit null is treated like a missing field here.
        QTest::newRow("null is 0")
            << uR"({"ncoin": null, "available_cents": 7})"_s << u"7,0,0,0,0"_s;
        QTest::newRow("text refused") << uR"({"ncoin": "12"})"_s << u"fails"_s;
        // A boolean is not read as 0 or 1, because true for an amount means the data is of the
        // wrong kind.
        QTest::newRow("flag refused") << uR"({"available_cents": true})"_s << u"fails"_s;
    }
    void balance()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        QCOMPARE(summary([&] {
                     const WalletBalance b = WalletBalance::fromJson(parse(json.toUtf8()));
                     return QStringLiteral("%1,%2,%3,%4,%5")
                         .arg(b.availableCents)
                         .arg(b.frozenCents)
                         .arg(b.coinBalance)
                         .arg(b.totalIncomeCents)
                         .arg(b.refundDebtCoins);
                 }),
                 read);
    }

    void transaction_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read"); // type|title|subtitle|amount|coins|status
        QTest::newRow("full") << uR"({"id": "b1", "type": "gift_spend", "title": "打赏",
            "subtitle": "送给 Leo", "amount_cents": 0, "coin_delta": -200, "status": "pending"})"_s
                              << u"1|打赏|送给 Leo|0|-200|pending"_s;
        // An unrecognised type is kept as type 5 and does not refuse the bill. The row also shows
        // the defaults: empty title, no subtitle, amount 0, no coin change and status success.
        QTest::newRow("unknown type") << uR"({"type": "tip"})"_s << u"5||<none>|0|<none>|success"_s;
        QTest::newRow("letter case counts")
            << uR"({"type": "Recharge"})"_s << u"5||<none>|0|<none>|success"_s;
        // Text fields accept other scalars and take their written form: 5 becomes "5" and true
        // becomes "true".
        QTest::newRow("texts in their text form")
            << uR"({"type": "recharge", "title": 5, "subtitle": 1.5, "status": true})"_s
            << u"0|5|1.5|0|<none>|true"_s;
        // A null coin change stays absent and does not become 0, so "no coins involved" remains
        // distinct from "zero coins". The amount 99.9 is cut to 99.
        QTest::newRow("null subtitle and coins")
            << uR"({"type": "refund", "subtitle": null, "coin_delta": null, "amount_cents": 99.9})"_s
            << u"4||<none>|99|<none>|success"_s;
        // Numbers are stricter than texts: a quoted number is refused, not converted.
        QTest::newRow("amount as text refused") << uR"({"amount_cents": "5"})"_s << u"fails"_s;
        QTest::newRow("coins as list refused") << uR"({"coin_delta": [1]})"_s << u"fails"_s;
    }
    void transaction()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        QCOMPARE(summary([&] {
                     const WalletTransaction t = WalletTransaction::fromJson(parse(json.toUtf8()));
                     // The type is compared by its numeric value, so renumbering the enum changes
                     // the expected rows.
                     return QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(int(t.type))
                         .arg(t.title, opt(t.subtitle))
                         .arg(t.amountCents)
                         .arg(opt(t.coinDelta), t.status);
                 }),
                 read);
    }

    void transactionTime_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QDateTime>("local");
        const QDateTime now = local(2025, 3, 3, 10, 0);
        // Berlin is one hour ahead of UTC on 3 March, so 08:05 UTC is 09:05 local.
        QTest::newRow("UTC") << u"2025-03-03T08:05:00Z"_s << local(2025, 3, 3, 9, 5);
        // 16:05 at +08:00 is 08:05 UTC and again 09:05 in Berlin.
        QTest::newRow("offset") << u"2025-03-03T16:05:00+08:00"_s << local(2025, 3, 3, 9, 5);
        QTest::newRow("no zone is local") << u"2025-03-03T09:05:00"_s << local(2025, 3, 3, 9, 5);
        // A space may stand in place of the T, and .123456 seconds are cut to 123 milliseconds.
        QTest::newRow("microseconds, space")
            << u"2025-03-03 08:05:00.123456+00:00"_s << local(2025, 3, 3, 9, 5).addMSecs(123);
        QTest::newRow("unparsable is the time of reading") << u"yesterday"_s << now;
        // An empty cell means that the key is left out of the JSON.
        QTest::newRow("missing is the time of reading") << u""_s << now;
    }
    void transactionTime()
    {
        QFETCH(QString, createdAt);
        // This variable hides the helper function of the same name, which is why the time of
        // reading is spelled out with QDateTime below.
        QFETCH(QDateTime, local);
        boost::json::object json;
        if (!createdAt.isEmpty())
            json["created_at"] = createdAt.toStdString();
        const WalletTransaction bill
            = WalletTransaction::fromJson(json, QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        QCOMPARE(bill.createdAt, local);
    }

    void rechargeOrder_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read"); // id|status|coins|cents|orderStr|qr
        QTest::newRow("full") << uR"({"order_id": "o1", "status": "paid", "coins": 6800,
            "amount_cents": 6800, "pay_params": {"qr_code": "https://qr", "order_str": "s"}})"_s
                              << u"o1|paid|6800|6800|s|https://qr"_s;
        // An empty order is accepted: its status is pending, its numbers are 0 and it has no
        // payment codes.
        QTest::newRow("defaults") << uR"({})"_s << u"|pending|0|0|<none>|<none>"_s;
        // Payment parameters of the wrong kind count as absent, while a wrong coins value refuses
        // the order.
        QTest::newRow("params not an object")
            << uR"({"pay_params": "qr"})"_s << u"|pending|0|0|<none>|<none>"_s;
        // The numeric id is taken in its text form, and a null code is the same as no code.
        QTest::newRow("null code, numeric id")
            << uR"({"order_id": 42, "pay_params": {"qr_code": null}})"_s
            << u"42|pending|0|0|<none>|<none>"_s;
        QTest::newRow("coins as text refused") << uR"({"coins": "68"})"_s << u"fails"_s;
    }
    void rechargeOrder()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        QCOMPARE(summary([&] {
                     const RechargeOrder o = RechargeOrder::fromJson(parse(json.toUtf8()));
                     return QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(o.orderId, o.status)
                         .arg(o.coins)
                         .arg(o.amountCents)
                         .arg(opt(o.orderStr), opt(o.qrCode));
                 }),
                 read);
    }

    void withdrawalStatus_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read");
        // enabled,requires,ready,verified|account|available,min,max|pending|recent ids
        const QString limits
            = uR"("available_cents": 2000, "min_cents": 1000, "max_cents": 500000)"_s;
        // The rest is placed before the closing brace, so it has to begin with a comma.
        const auto with = [&limits](const char *rest) {
            return QStringLiteral("{") + limits + QLatin1String(rest) + QStringLiteral("}");
        };
        // The four digits are enabled, requires, ready and verified. The third is 1 although the
        // key is absent: readiness defaults to true, the other flags to false.
        QTest::newRow("readiness missing counts as ready")
            << with(R"(, "enabled": true, "verified": true)")
            << u"1011|<none>|2000,1000,500000||"_s;
        // 1, "true" and null all leave their flags off. Only a real false turns readiness off,
        // which gives 0000.
        QTest::newRow("flags only for true and false")
            << with(R"(, "enabled": 1, "requires_alipay_account": "true",
                "withdrawal_identity_ready": false, "verified": null)")
            << u"0000|<none>|2000,1000,500000||"_s;
        // Entries of the recent list that are not objects are skipped, and the others keep their
        // order: r2, then r1. A null account inside the pending order is allowed.
        QTest::newRow("pending and recent")
            << with(R"(, "masked_alipay_account": "138****0000",
                "pending": {"request_id": "r2", "amount_cents": 500, "status": "pending",
                            "masked_alipay_account": null},
                "recent": [{"request_id": "r2", "amount_cents": 500, "status": "pending"},
                           "junk", 3,
                           {"request_id": "r1", "amount_cents": 800, "status": "paid"}])")
            << u"0010|138****0000|2000,1000,500000|r2 500 pending|r2,r1"_s;
        // A pending value that is not an object means that no order is pending; it does not refuse
        // the status.
        QTest::newRow("pending as text is none")
            << with(R"(, "pending": "r2")") << u"0010|<none>|2000,1000,500000||"_s;
        QTest::newRow("pending as list is none")
            << with(R"(, "pending": [])") << u"0010|<none>|2000,1000,500000||"_s;
        // Unlike the balance, where a missing number is 0, the limits are required.
        QTest::newRow("min missing refused")
            << uR"({"available_cents": 2000, "max_cents": 500000})"_s << u"fails"_s;
        QTest::newRow("min with a fraction refused")
            << uR"({"available_cents": 2000, "min_cents": 100.5, "max_cents": 500000})"_s
            << u"fails"_s;
        // 2000.0 is a whole number in value but a floating-point one in JSON, and these fields
        // take integers only.
        QTest::newRow("whole number written as fraction refused")
            << uR"({"available_cents": 2000.0, "min_cents": 100, "max_cents": 500000})"_s
            << u"fails"_s;
        // A recent value of the wrong kind is refused, in contrast to pending, which is ignored.
        QTest::newRow("recent not a list refused") << with(R"(, "recent": "r1")") << u"fails"_s;
        QTest::newRow("account of another kind refused")
            << with(R"(, "masked_alipay_account": 5)") << u"fails"_s;
        // Once pending is an object it must be complete: a missing id refuses the whole status.
        QTest::newRow("pending without its id refused")
            << with(R"(, "pending": {"amount_cents": 500, "status": "pending"})") << u"fails"_s;
    }
    void withdrawalStatus()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        QCOMPARE(summary([&] {
                     const WithdrawalStatus s = WithdrawalStatus::fromJson(parse(json.toUtf8()));
                     // Stays empty when nothing is pending, which the rows show as nothing between
                     // the last two bars.
                     QString pending;
                     if (s.pending)
                         pending = QStringLiteral("%1 %2 %3")
                                       .arg(s.pending->requestId)
                                       .arg(s.pending->amountCents)
                                       .arg(s.pending->status);
                     QStringList recent;
                     for (const WithdrawalOrder &order : s.recent)
                         recent.append(order.requestId);
                     // QString::arg reads place markers of up to two digits, so %10 is the tenth
                     // place and not %1 followed by a zero.
                     return QStringLiteral("%1%2%3%4|%5|%6,%7,%8|%9|%10")
                         .arg(int(s.enabled))
                         .arg(int(s.requiresAlipayAccount))
                         .arg(int(s.withdrawalIdentityReady))
                         .arg(int(s.verified))
                         .arg(opt(s.maskedAlipayAccount))
                         .arg(s.availableCents)
                         .arg(s.minCents)
                         .arg(s.maxCents)
                         .arg(pending, recent.join(u','));
                 }),
                 read);
    }

    void statusLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("pending") << u"pending"_s << u"待审核"_s;
        QTest::newRow("approved") << u"approved"_s << u"已通过审核，等待打款"_s;
        QTest::newRow("rejected") << u"rejected"_s << u"审核未通过，金额已退回"_s;
        QTest::newRow("paid") << u"paid"_s << u"已打款"_s;
        QTest::newRow("failed") << u"failed"_s << u"打款失败，金额已退回"_s;
        QTest::newRow("cancelled") << u"cancelled"_s << u"已取消，金额已退回"_s;
        // States are matched with their letter case, so "Paid" is unknown and gets the general
        // text for an order in progress.
        QTest::newRow("other") << u"Paid"_s << u"处理中"_s;
    }
    void statusLabel()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        // Only the status is set, as the label depends on nothing else in these rows.
        WithdrawalOrder order;
        order.status = status;
        QCOMPARE(order.statusLabel(), label);
    }

    void yuan_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<bool>("withSymbol");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << true << u"¥0.00"_s;
        // Fen are padded to two digits: 5 cents give 0.05, not 0.5.
        QTest::newRow("fen only") << qint64(5) << true << u"¥0.05"_s;
        // 123456789 cents split into 1234567 yuan and 89 fen, and only the yuan part is grouped in
        // threes.
        QTest::newRow("thousands") << qint64(123456789) << true << u"¥1,234,567.89"_s;
        // -150 has to become a sign, the symbol and then 1.50. The sign is handled apart from the
        // digits, so it appears once and comes first.
        QTest::newRow("minus before symbol") << qint64(-150) << true << u"-¥1.50"_s;
        QTest::newRow("below a thousand") << qint64(99999) << true << u"¥999.99"_s;
        QTest::newRow("without symbol") << qint64(100000) << false << u"1,000.00"_s;
        QTest::newRow("negative without symbol") << qint64(-100000) << false << u"-1,000.00"_s;
        // The magnitude of this value does not fit into qint64, so simply negating it would
        // overflow. The expected text shows that the full amount is still printed.
        QTest::newRow("smallest 64-bit amount")
            << std::numeric_limits<qint64>::min() << true << u"-¥92,233,720,368,547,758.08"_s;
    }
    void yuan()
    {
        QFETCH(qint64, cents);
        QFETCH(bool, withSymbol);
        QFETCH(QString, text);
        QCOMPARE(formatYuan(cents, withSymbol), text);
    }

    void signedYuan_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        // Zero is shown with a plus sign, so a signed amount is never without one.
        QTest::newRow("zero is a gain") << qint64(0) << u"+¥0.00"_s;
        QTest::newRow("loss") << qint64(-2500) << u"-¥25.00"_s;
        QTest::newRow("gain") << qint64(1234567) << u"+¥12,345.67"_s;
    }
    void signedYuan()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(formatSignedYuan(cents), text);
    }

    void txTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime now = local(2025, 3, 3, 10, 0);
        QTest::newRow("today") << local(2025, 3, 3, 9, 5) << now << u"今天 09:05"_s;
        // Yesterday means the previous calendar day, not 24 hours: only about ten hours lie
        // between these two times.
        QTest::newRow("yesterday late") << local(2025, 3, 2, 23, 59) << now << u"昨天 23:59"_s;
        QTest::newRow("older") << local(2025, 3, 1, 8, 0) << now << u"03-01 08:00"_s;
        // A later day has no word of its own and falls back to month and day.
        QTest::newRow("future day") << local(2025, 3, 4, 8, 0) << now << u"03-04 08:00"_s;
        QTest::newRow("other year, no year shown")
            << local(2024, 12, 31, 7, 30) << now << u"12-31 07:30"_s;
        // The day the clocks went forward has 23 hours: still yesterday.
        QTest::newRow("after the clock change")
            << local(2025, 3, 30, 9, 0) << local(2025, 3, 31, 10, 0) << u"昨天 09:00"_s;
        // 23:30 UTC on 2 March is 00:30 on 3 March in Berlin. The day must be chosen after
        // conversion to local time, or this would be shown as yesterday.
        QTest::newRow("UTC time shown locally")
            << QDateTime(QDate(2025, 3, 2), QTime(23, 30), Qt::UTC) << now << u"今天 00:30"_s;
    }
    void txTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(formatTxTime(time, now), text);
    }

    // A bill without a time shows when it was read.
    void billWithoutTimeIsToday()
    {
        const QDateTime now = local(2025, 3, 3, 14, 7);
        // An empty object has no created_at, so the bill takes the time passed in, and formatting
        // against the same time yields today.
        const WalletTransaction bill = WalletTransaction::fromJson(parse("{}"), now);
        QCOMPARE(formatTxTime(bill.createdAt, now), QStringLiteral("今天 14:07"));
    }

    void coins()
    {
        // One cent buys one coin, so 6800 cents give 6800 coins.
        QCOMPARE(coinsForCents(6800), 6800);
        QCOMPARE(coinsForCents(0), 0);
        try {
            coinsForCents(-1);
            // Reached only if nothing was thrown; QFAIL records the failure and returns from the
            // test.
            QFAIL("a negative amount must be refused");
        } catch (const WalletRangeError &error) {
            // The error carries the parameter's name for the program and a message for the user,
            // and both are fixed here.
            QCOMPARE(error.name(), QStringLiteral("amountCents"));
            QCOMPARE(error.message(), QStringLiteral("充值金额不能为负数"));
        }
    }
};

// No window is needed, so the tests run with a core application only.
QTEST_GUILESS_MAIN(TestWalletModels)
#include "tst_wallet_models.moc"
