/*
 * Checks how the creation time is decoded from the front of a ULID. Each row pairs an id with its
 * milliseconds since the epoch, and the test slot compares the decoded time or, for a negative
 * number, demands none.
 */
#include "core/models/ulid.h"

#include <QTest>

using namespace zuvo;

class TestUlid : public QObject
{
    Q_OBJECT

private slots:
    void decodesTime_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("msecs"); // -1: no time
        // The first ten characters are base-32 digits, so a final digit 1 means 1 ms.
        QTest::newRow("1 ms after the epoch") << "0000000001ZZZZZZZZZZZZZZZZ" << qint64(1);
        QTest::newRow("real ulid") << "01ARZ3NDEKTSV4RRFFQ69G5FAV" << qint64(1469922850259);
        QTest::newRow("lower case") << "01arz3ndektsv4rrffq69g5fav" << qint64(1469922850259);
        QTest::newRow("exactly ten characters") << "01ARZ3NDEK" << qint64(1469922850259);
        QTest::newRow("rest ignored") << "01ARZ3NDEK!?" << qint64(1469922850259);
        // Ten digits of value 31 carry 5 bits each: 50 one-bits.
        QTest::newRow("largest") << "ZZZZZZZZZZ" << qint64((1LL << 50) - 1);
        // A time of zero is treated as no time.
        QTest::newRow("zero") << "0000000000ABCDEF" << qint64(-1);
        QTest::newRow("nine characters") << "000000001" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("U is not a digit") << "000000000U" << qint64(-1);
        QTest::newRow("I is not a digit") << "I000000001" << qint64(-1);
        QTest::newRow("O is not a digit") << "00000000O1" << qint64(-1);
        QTest::newRow("L is not a digit") << "0000000L01" << qint64(-1);
        QTest::newRow("local id") << "local-3f2a1c9e-0000-4000-8000-000000000000" << qint64(-1);
        QTest::newRow("non-latin") << "０000000001" << qint64(-1);
        // S is a valid digit, so upper-casing before checking the characters would let this
        // through.
        QTest::newRow("long s upper-cases to S") << "000000000ſ" << qint64(-1);
        QTest::newRow("sharp s") << "ßßßßßßßßßß" << qint64(-1);
    }

    void decodesTime()
    {
        QFETCH(QString, id);
        QFETCH(qint64, msecs);
        const std::optional<QDateTime> time = ulidToDate(id);
        if (msecs < 0) {
            QVERIFY(!time);
            return;
        }
        QVERIFY(time);
        QCOMPARE(time->toMSecsSinceEpoch(), msecs);
        // The instant is exact, but it is expressed in local time.
        QCOMPARE(time->timeSpec(), Qt::LocalTime);
    }
};

QTEST_GUILESS_MAIN(TestUlid)
#include "tst_ulid.moc"
