/*
 * Checks parseColor against a table of texts. A hash followed by hexadecimal digits is read as one
 * number whose low 24 bits are the colour, and alpha is opaque whatever the text holds. Other
 * input has to give no colour at all. Each row of parse_data is one run of parse.
 */
#include "features/chat/parse_color.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

class TestParseColor : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestParseColor::parse_data()
{
    QTest::addColumn<OptionalText>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRgb>("rgb");

    // 0xFFF fills only the low 12 bits, so red is 00, green 0F and blue FF; the digits are not
    // doubled as in CSS.
    QTest::newRow("short form is a number, not a colour")
        << OptionalText(u"#fff"_s) << true << QRgb(0xFF000FFF);
    QTest::newRow("pure red") << OptionalText(u"#FF0000"_s) << true << QRgb(0xFFFF0000);
    QTest::newRow("mixed case") << OptionalText(u"#aBcDeF"_s) << true << QRgb(0xFFABCDEF);
    QTest::newRow("one digit") << OptionalText(u"#7"_s) << true << QRgb(0xFF000007);
    QTest::newRow("alpha digits are not alpha")
        << OptionalText(u"#80FF0000"_s) << true << QRgb(0xFFFF0000);
    // 22 digits are 88 bits, more than a 64-bit integer holds, and that must not count as a
    // failure.
    QTest::newRow("long number keeps its low bits")
        << OptionalText(u"#123456789abcdef0123456"_s) << true << QRgb(0xFF123456);
    QTest::newRow("colour name") << OptionalText(u"red"_s) << false << QRgb(0);
    QTest::newRow("digits without hash") << OptionalText(u"FF0000"_s) << false << QRgb(0);
    QTest::newRow("hash alone") << OptionalText(u"#"_s) << false << QRgb(0);
    QTest::newRow("not hexadecimal") << OptionalText(u"#12345G"_s) << false << QRgb(0);
    // QString's own base 16 conversions accept a 0x prefix, a sign and white space, so these rows
    // demand a stricter check.
    QTest::newRow("prefix") << OptionalText(u"#0xff"_s) << false << QRgb(0);
    QTest::newRow("sign") << OptionalText(u"#-ff"_s) << false << QRgb(0);
    QTest::newRow("white space") << OptionalText(u"# ff"_s) << false << QRgb(0);
    QTest::newRow("full-width digits") << OptionalText(u"#１２"_s) << false << QRgb(0);
    QTest::newRow("empty") << OptionalText(QString()) << false << QRgb(0);
    QTest::newRow("missing") << OptionalText() << false << QRgb(0);
}

void TestParseColor::parse()
{
    QFETCH(OptionalText, text);
    QFETCH(bool, valid);
    QFETCH(QRgb, rgb);

    const std::optional<QColor> colour = parseColor(text);
    QCOMPARE(colour.has_value(), valid);
    // QCOMPARE leaves the function on a mismatch, so colour holds a value here. In the invalid
    // rows rgb is a filler.
    if (valid)
        QCOMPARE(colour->rgba(), rgb);
}

QTEST_MAIN(TestParseColor)
#include "tst_parse_color.moc"
