/*
 * Checks how a C argument array becomes a list of UTF-8 byte arrays: the program name is dropped,
 * order and count are kept, and an argument that cannot be taken over becomes empty instead of
 * vanishing. One table covers decoding; a separate test covers the length limit, which counts
 * UTF-16 units and not bytes.
 */
#include "entry_arguments.h"

#include <QTest>
#include <vector>

using zuvo::engine::entryArguments;
using zuvo::engine::maxArgumentLength;

class TestEntryArguments : public QObject
{
    Q_OBJECT

private slots:
    // The invalid rows stand for different faults: a byte that UTF-8 does not use, a sequence cut
    // short, an overlong form and an encoded surrogate.
    void decodesEachArgumentAfterTheProgramStrictly_data()
    {
        QTest::addColumn<QByteArrayList>("commandLine");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("program only") << QByteArrayList { "zuvo_app" } << QByteArrayList {};
        QTest::newRow("in order") << QByteArrayList { "zuvo_app", "a", "b c" }
                                  << QByteArrayList { "a", "b c" };
        QTest::newRow("UTF-8 and an empty one")
            << QByteArrayList { "zuvo_app", "频道", "", "\xF0\x9F\x98\x80" }
            << QByteArrayList { "频道", "", "\xF0\x9F\x98\x80" };
        QTest::newRow("a byte order mark stays")
            << QByteArrayList { "zuvo_app", "\xEF\xBB\xBFx" } << QByteArrayList { "\xEF\xBB\xBFx" };
        // Each invalid one becomes empty; its neighbours are untouched.
        QTest::newRow("invalid UTF-8") << QByteArrayList {
            "zuvo_app", "ok", "\xFF", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80", "z"
        } << QByteArrayList { "ok", "", "", "", "", "z" };
    }

    void decodesEachArgumentAfterTheProgramStrictly()
    {
        QFETCH(QByteArrayList, commandLine);
        QFETCH(QByteArrayList, expected);
        std::vector<const char *> argv;
        // The pointers borrow from commandLine, which outlives the call below.
        for (const QByteArray &argument : commandLine)
            argv.push_back(argument.constData());
        QCOMPARE(entryArguments(int(argv.size()), argv.data()), expected);
    }

    void cutsLongArgumentsAtTheWindowsLimit()
    {
        const QByteArray exact(maxArgumentLength, 'x');
        const QByteArray longer = exact + "yz";
        // 32,766 units and a pair that the cut would split.
        const QByteArray splitPair = QByteArray(maxArgumentLength - 1, 'x') + "\xF0\x9F\x98\x80";
        // The emoji is four bytes in UTF-8 but two UTF-16 units. Here it ends exactly at the limit
        // and is kept whole; in splitPair it passes the limit by one unit, and the whole argument
        // becomes empty.
        const QByteArray wholePair = QByteArray(maxArgumentLength - 2, 'x') + "\xF0\x9F\x98\x80";
        const char *argv[] = { "zuvo_app", exact.constData(), longer.constData(),
                               splitPair.constData(), wholePair.constData() };
        QCOMPARE(entryArguments(5, argv), (QByteArrayList { exact, exact, {}, wholePair }));
    }
};

QTEST_APPLESS_MAIN(TestEntryArguments)
#include "tst_entry_arguments.moc"
