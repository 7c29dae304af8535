/*
 * Table tests for the text and colour helpers of the profile page, which turn stored values into
 * what the user reads. Each data function fills rows of input and expected output, and the test of
 * the same name runs once per row. The rows fix the fallbacks as well as the normal values.
 */
#include "features/profile/profile_format.h"

#include <QTest>

using namespace zuvo;
using namespace zuvo::profile_format;
using namespace Qt::StringLiterals;

class TestProfileFormat : public QObject
{
    Q_OBJECT

private slots:
    void presence_data()
    {
        QTest::addColumn<std::optional<QString>>("presence");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // A missing presence and an unknown one, such as Focus below, both fall back to the label
        // and colour of Online.
        QTest::newRow("none") << std::optional<QString>() << u"在线"_s << QColor(0xFF3BA55D);
        QTest::newRow("online") << std::optional(u"Online"_s) << u"在线"_s << QColor(0xFF3BA55D);
        QTest::newRow("idle") << std::optional(u"Idle"_s) << u"离开"_s << QColor(0xFFFAA81A);
        QTest::newRow("busy") << std::optional(u"Busy"_s) << u"勿扰"_s << QColor(0xFFED4245);
        QTest::newRow("invisible")
            << std::optional(u"Invisible"_s) << u"隐身"_s << QColor(0xFF747F8D);
        QTest::newRow("unknown") << std::optional(u"Focus"_s) << u"在线"_s << QColor(0xFF3BA55D);
    }
    void presence()
    {
        QFETCH(std::optional<QString>, presence);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(selfPresenceLabel(presence), label);
        QCOMPARE(selfPresenceColor(presence), color);
    }

    void dnd_data()
    {
        QTest::addColumn<std::optional<int>>("start");
        QTest::addColumn<std::optional<int>>("end");
        QTest::addColumn<QString>("label");
        // Bounds are minutes since midnight: 1410 is 23 * 60 + 30, so 23:30, and 420 is 07:00. The
        // end may lie before the start, and equal bounds are still shown as a range. A start
        // without an end counts as off.
        const std::optional<int> none;
        QTest::newRow("off") << none << none << u"关闭"_s;
        QTest::newRow("start only") << std::optional(1320) << none << u"关闭"_s;
        QTest::newRow("across midnight")
            << std::optional(1410) << std::optional(420) << u"23:30 – 07:00"_s;
        QTest::newRow("equal bounds")
            << std::optional(480) << std::optional(480) << u"08:00 – 08:00"_s;
        QTest::newRow("midnight") << std::optional(0) << std::optional(1439) << u"00:00 – 23:59"_s;
    }
    void dnd()
    {
        QFETCH(std::optional<int>, start);
        QFETCH(std::optional<int>, end);
        QFETCH(QString, label);
        QCOMPARE(dndLabel(start, end), label);
    }

    void fontScales_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("label");
        QTest::newRow("smaller") << 0.85 << u"较小"_s;
        QTest::newRow("standard") << 1.0 << u"标准"_s;
        QTest::newRow("larger") << 1.15 << u"较大"_s;
        QTest::newRow("largest") << 1.3 << u"特大"_s;
        // A scale without a name of its own is shown as a percentage, so 1.2 becomes 120%.
        QTest::newRow("stored 1.2") << 1.2 << u"120%"_s;
        QTest::newRow("stored 2.5") << 2.5 << u"250%"_s;
    }
    void fontScales()
    {
        QFETCH(double, scale);
        QFETCH(QString, label);
        QCOMPARE(fontScaleLabel(scale), label);
    }
};

// No window is opened, so a main function without GUI support is enough.
QTEST_GUILESS_MAIN(TestProfileFormat)
#include "tst_profile_format.moc"
