/*
 * Checks the text form in which a tip order is kept until it is sent again. fromText must refuse
 * anything that is not exactly a well-formed order, and toText must give back the text it was read
 * from. Orders made by create go through the same round trip, which ties the two halves together.
 */
#include "core/voice/voice_tip_order.h"

#include <QRegularExpression>
#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

// What a stored order must be before it is ever sent again.
class TstVoiceTipOrder : public QObject
{
    Q_OBJECT
private slots:
    void storedText_data();
    void storedText();
    void newOrdersTakeFreshIds();
};

void TstVoiceTipOrder::storedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    // Coins go in without quotes so that a row can supply a number, a fraction or quoted text. The
    // keys stand in the order that toText writes, as the texts are later compared whole.
    const auto order = [](const char *id, const char *coins, const char *environment) {
        return uR"({"request_id":")"_s + QLatin1String(id)
            + uR"(","channel_id":"c1","recipient_id":"u2","coins":)"_s + QLatin1String(coins)
            + uR"(,"environment":")"_s + QLatin1String(environment) + uR"("})"_s;
    };
    QTest::newRow("well formed") << order("0123456789abcdef", "2", "Production") << true;
    // 100000 is the highest amount and still allowed. The row for 100002 is even like the valid
    // ones, so only the limit can refuse it, just as 3 is refused only for being odd.
    QTest::newRow("highest amount") << order("0123456789abcdef", "100000", "Production") << true;
    QTest::newRow("odd amount") << order("0123456789abcdef", "3", "Production") << false;
    QTest::newRow("above the limit") << order("0123456789abcdef", "100002", "Production") << false;
    QTest::newRow("amount as text") << order("0123456789abcdef", "\"2\"", "Production") << false;
    // 2.0 equals 2 in value but is a floating-point number in JSON, and only integers are taken.
    QTest::newRow("fraction") << order("0123456789abcdef", "2.0", "Production") << false;
    QTest::newRow("upper-case id") << order("0123456789ABCDEF", "2", "Production") << false;
    // Fifteen digits, one short of the required sixteen.
    QTest::newRow("short id") << order("0123456789abcde", "2", "Production") << false;
    QTest::newRow("other environment") << order("0123456789abcdef", "2", "Staging") << false;
    QTest::newRow("no recipient")
        << uR"({"request_id":"0123456789abcdef","channel_id":"c1","coins":2,"environment":"Production"})"_s
        << false;
    QTest::newRow("not JSON") << u"{\"request_id\":"_s << false;
    QTest::newRow("array") << u"[]"_s << false;
}

void TstVoiceTipOrder::storedText()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const std::optional<VoiceTipOrder> order = VoiceTipOrder::fromText(text);
    QCOMPARE(order.has_value(), read);
    if (read)
        QCOMPARE(order->toText(), text); // sent again exactly as stored
}

void TstVoiceTipOrder::newOrdersTakeFreshIds()
{
    // Both orders have the same content, so the request id is the only thing that can tell them
    // apart.
    const VoiceTipOrder first = VoiceTipOrder::create(u"c1"_s, u"u2"_s, 10);
    const VoiceTipOrder second = VoiceTipOrder::create(u"c1"_s, u"u2"_s, 10);
    QVERIFY(QRegularExpression(u"^[0-9a-f]{16}$"_s).match(first.requestId).hasMatch());
    QVERIFY(first.requestId != second.requestId);
    QCOMPARE(VoiceTipOrder::fromText(first.toText()), first);
    // The user id is part of the key, so accounts on one device do not share a pending order.
    QCOMPARE(VoiceTipOrder::storageKey(u"u1"_s), u"voice_tip_pending:u1:Production"_s);
}

QTEST_GUILESS_MAIN(TstVoiceTipOrder)
#include "tst_voice_tip_order.moc"
