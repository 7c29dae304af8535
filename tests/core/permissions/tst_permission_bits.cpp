/*
 * Checks how arbitrary-width permission values are read from JSON, combined bit by bit, narrowed
 * to 64 bits and compared. Results are mostly compared as decimal text, because the interesting
 * values do not fit any built-in integer. Each data function fills a table and the test of the
 * same name without the suffix runs once per row. Nothing is shared between tests, so rows and
 * tests can be added or reordered freely.
 */
#include "core/permissions/permission_bits.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

// Turns a missing value into the word "none", which no decimal number can equal, so one text
// column can expect either a value or a rejection.
QString render(const std::optional<PermissionBits> &bits)
{
    return bits ? bits->toDecimal() : QStringLiteral("none");
}

PermissionBits decimal(const char *text)
{
    // The optional is dereferenced unchecked, so callers must pass text that fromDecimal accepts.
    return *PermissionBits::fromDecimal(QString::fromLatin1(text));
}

} // namespace

class TestPermissionBits : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds JSON source, so text cases carry their own escaped quotes: 8 arrives as a
    // number, "\"1024\"" as a string.
    void parse_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << "null"
                              << "none";
        QTest::newRow("integer") << "8"
                                 << "8";
        QTest::newRow("negative integer") << "-3"
                                          << "-3";
        // This is 2^64 - 1, which fits an unsigned but not a signed 64-bit integer. Reading it
        // through a signed type would give -1.
        QTest::newRow("unsigned beyond int64") << "18446744073709551615"
                                               << "18446744073709551615";
        QTest::newRow("fraction truncated") << "3.9"
                                            << "3";
        QTest::newRow("negative fraction toward zero") << "-3.9"
                                                       << "-3";
        QTest::newRow("decimal text") << "\"1024\""
                                      << "1024";
        // 2^53 + 1 is the first whole number a double cannot hold; a detour through double would
        // end in 992 instead of 993.
        QTest::newRow("text above 2^53 keeps every digit") << "\"9007199254740993\""
                                                           << "9007199254740993";
        // 2^128 + 1: cutting it to 64 or 128 bits would leave just 1.
        QTest::newRow("text wider than 64 bits") << "\"340282366920938463463374607431768211457\""
                                                 << "340282366920938463463374607431768211457";
        // A parser that takes a leading zero for octal would read this as 8, and would refuse "09"
        // in the next row.
        QTest::newRow("leading zeros stay decimal") << "\"010\""
                                                    << "10";
        QTest::newRow("leading zero before 9") << "\"09\""
                                               << "9";
        QTest::newRow("negative with leading zeros") << "\"-0007\""
                                                     << "-7";
        // The digit 1 and maxDecimalDigits - 1 zeros make exactly the permitted length. The next
        // row adds one more zero and must be rejected, which pins the limit from both sides.
        QTest::newRow("longest text read")
            << QStringLiteral("\"1") + QString(PermissionBits::maxDecimalDigits - 1, u'0') + u'"'
            << u'1' + QString(PermissionBits::maxDecimalDigits - 1, u'0');
        QTest::newRow("one digit too long")
            << QStringLiteral("\"1") + QString(PermissionBits::maxDecimalDigits, u'0') + u'"'
            << "none";
        QTest::newRow("signed text") << "\"-17\""
                                     << "-17";
        QTest::newRow("text with spaces around") << "\" 12 \""
                                                 << "12";
        QTest::newRow("empty text") << "\"\""
                                    << "none";
        QTest::newRow("sign only") << "\"-\""
                                   << "none";
        QTest::newRow("junk text") << "\"12abc\""
                                   << "none";
        QTest::newRow("fraction text") << "\"1.5\""
                                       << "none";
        QTest::newRow("hex text") << "\"0x10\""
                                  << "none";
        QTest::newRow("boolean") << "true"
                                 << "none";
        QTest::newRow("array") << "[1]"
                               << "none";
        QTest::newRow("object") << "{}"
                                << "none";
    }

    void parse()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // The text goes through the real JSON parser, so integers, unsigned integers, doubles and
        // strings reach parsePermissionBits as the kinds the library produces.
        QCOMPARE(render(parsePermissionBits(boost::json::parse(json.toStdString()))), expected);
    }

    void bitwiseActsAsTwosComplement_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // Has bits 70, 2 and 0 set, so the rows using it cover the part above 64 bits together
        // with low bits.
        const PermissionBits wide = PermissionBits::bit(70) | PermissionBits(5);
        QTest::newRow("not") << (~PermissionBits(0)).toDecimal() << "-1";
        // ~4 is negative and stands for ones in every position but bit 2. The AND therefore clears
        // bit 2 and must keep bit 70: 2^70 + 5 becomes 2^70 + 1.
        QTest::newRow("and not clears bits")
            << (wide & ~PermissionBits(4)).toDecimal()
            << (PermissionBits::bit(70) | PermissionBits(1)).toDecimal();
        // -6 ends in ...1010 with ones continuing upwards and 5 is 0101. They share no bit, so AND
        // gives 0, while OR in the next row fills every position and gives -1.
        QTest::newRow("negative and")
            << (PermissionBits(-6) & PermissionBits(5)).toDecimal() << "0";
        QTest::newRow("negative or")
            << (PermissionBits(-6) | PermissionBits(5)).toDecimal() << "-1";
        QTest::newRow("shift left past 64")
            << (PermissionBits(1) << 64).toDecimal() << "18446744073709551616";
        QTest::newRow("shift right") << (wide >> 70).toDecimal() << "1";
        // The upper bound is included: bits 0 to 52 are 53 ones, or 2^53 - 1.
        QTest::newRow("all up to 52")
            << PermissionBits::allUpTo(52).toDecimal() << "9007199254740991";
    }

    void bitwiseActsAsTwosComplement()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // The operators already ran while the table was built; only their decimal results are
        // compared here.
        QCOMPARE(expression, expected);
    }

    void testBitReadsNegativeValuesAsTwosComplement()
    {
        // A negative value has endless leading ones, so bit 100 of -1 is set although the number
        // itself is tiny.
        QVERIFY(PermissionBits(-1).testBit(100));
        QVERIFY(!PermissionBits(-2).testBit(0));
        // Inverting bit 40 alone must set its neighbour 41 and clear 40 itself.
        QVERIFY((~PermissionBits::bit(40)).testBit(41));
        QVERIFY(!(~PermissionBits::bit(40)).testBit(40));
        QVERIFY(PermissionBits::bit(80).testBit(80));
        QVERIFY(!PermissionBits(4).testBit(0));
    }

    void saturatesTo64Bits_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("small") << "42" << qint64(42);
        QTest::newRow("max") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        // One past the largest value must stay at the maximum; wrapping round would give the
        // minimum. The last row checks the same at the lower end.
        QTest::newRow("above max") << "9223372036854775808" << std::numeric_limits<qint64>::max();
        QTest::newRow("far above")
            << "340282366920938463463374607431768211457" << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
        QTest::newRow("below min") << "-9223372036854775809" << std::numeric_limits<qint64>::min();
    }

    void saturatesTo64Bits()
    {
        QFETCH(QString, decimal);
        QFETCH(qint64, expected);
        // The fetched text hides the helper function of the same name, so fromDecimal is called
        // directly. Each row must be valid decimal text because the optional is dereferenced.
        QCOMPARE(PermissionBits::fromDecimal(decimal)->toInt64Saturating(), expected);
    }

    void compares()
    {
        // 2^64 + 1 cut to 64 bits would be 1 and compare as smaller, so this holds only if the
        // full width is compared.
        QVERIFY(decimal("18446744073709551617")
                > PermissionBits(std::numeric_limits<qint64>::max()));
        QVERIFY(PermissionBits(-1) < PermissionBits(0));
        QCOMPARE(decimal("5"), PermissionBits(5));
        QVERIFY(PermissionBits(0).isZero());
    }
};

QTEST_GUILESS_MAIN(TestPermissionBits)
#include "tst_permission_bits.moc"
