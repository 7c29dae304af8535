/*
 * Checks how permission values are prepared for the server in two forms, a number and a text. The
 * number form goes through the mask, which keeps bits 0 to 52. The text form keeps high bits of
 * non-negative values but masks negative ones. Several inputs appear in both tables so that the
 * difference between the forms is visible.
 */
#include "core/permissions/permission_bit.h"

#include <QTest>

using namespace zuvo;

namespace {

PermissionBits decimal(const char *text)
{
    return *PermissionBits::fromDecimal(QString::fromLatin1(text));
}

} // namespace

// Values written to the server as numbers keep bits 0 to 52 and drop the
// rest; a wide value never turns into "every bit".
class TestPermissionMask : public QObject
{
    Q_OBJECT

private slots:
    void allIsBitsZeroTo52()
    {
        // 53 ones make 2^53 - 1, the largest value below which a double still holds every whole
        // number exactly.
        QCOMPARE(permissionBitsAll().toDecimal(), QStringLiteral("9007199254740991"));
        QVERIFY(permissionBitsAll().testBit(52));
        QVERIFY(!permissionBitsAll().testBit(53));
    }

    void masked_data()
    {
        QTest::addColumn<PermissionBits>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << PermissionBits() << "0";
        // 2^22 + 2^40 = 4194304 + 1099511627776, both inside the mask, so the value passes
        // unchanged.
        QTest::newRow("ordinary bits kept")
            << (PermissionBits::bit(22) | PermissionBits::bit(40)) << "1099515822080";
        QTest::newRow("bit 52 kept") << PermissionBits::bit(52) << "4503599627370496";
        // The edge of the mask: 53 is the first bit to go, and bit 0 shows that the rest of the
        // value survives.
        QTest::newRow("bit 53 dropped")
            << (PermissionBits::bit(53) | PermissionBits::bit(0)) << "1";
        QTest::newRow("bit 63 alone dropped") << PermissionBits::bit(63) << "0";
        // The large number is 2^128, so only 2^22 = 4194304 remains. Saturating to 64 bits before
        // masking would wrongly switch on all low bits.
        QTest::newRow("beyond 64 bits, low bits kept")
            << (decimal("340282366920938463463374607431768211456") | PermissionBits::bit(22))
            << "4194304";
        QTest::newRow("uint64 max gives bits 0-52")
            << decimal("18446744073709551615") << "9007199254740991";
        // The value is -4194305, whose ones continue upwards without end. Masking leaves 2^53 - 1
        // minus 2^22, or 9007199250546687.
        QTest::newRow("negative reads as two's complement: NOT of bit 22")
            << ~PermissionBits::bit(22) << "9007199250546687";
        // -2^63 has bits 0 to 62 clear, so nothing is left below bit 53.
        QTest::newRow("int64 minimum has no low bits")
            << PermissionBits(std::numeric_limits<qint64>::min()) << "0";
    }
    void masked()
    {
        QFETCH(PermissionBits, value);
        QFETCH(QString, expected);
        QCOMPARE(maskToServerBits(value).toDecimal(), expected);
        // The integer for the wire must agree with the masked value in every row, so one
        // expectation serves both.
        QCOMPARE(QString::number(permissionWireInteger(value)), expected);
    }

    // A role's value travels as text: bits beyond 53 the server holds come
    // back unchanged.
    void wireTextKeepsEveryBit_data()
    {
        QTest::addColumn<PermissionBits>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary bits")
            << (PermissionBits::bit(22) | PermissionBits::bit(40)) << "1099515822080";
        // 2^70 + 2^41 + 1. The exact last digit shows that the text was not made through a double.
        QTest::newRow("2^70 with two bits switched on")
            << (PermissionBits::bit(70) | PermissionBits::bit(0) | PermissionBits::bit(41))
            << "1180591622916434558977";
        // The same input gives 0 in the masked table; as text it survives, although it is one more
        // than a signed 64-bit integer can hold.
        QTest::newRow("bit 63") << PermissionBits::bit(63) << "9223372036854775808";
        // A negative value has no finite set of bits to send, so here the text equals the masked
        // number.
        QTest::newRow("negative is masked") << ~PermissionBits::bit(22) << "9007199250546687";
    }
    void wireTextKeepsEveryBit()
    {
        QFETCH(PermissionBits, value);
        QFETCH(QString, expected);
        QCOMPARE(permissionWireText(value), expected);
    }
};

QTEST_MAIN(TestPermissionMask)
#include "tst_permission_mask.moc"
