/*
 * Checks how a member record is built from JSON text and how its timeout is judged against a
 * clock. The read helper parses the text and passes the value to fromJson, so a slot sees only the
 * finished object. Slots ending in _data fill a table, and Qt Test then runs the slot of the same
 * name once per row. Rows marked as failing expect JsonTypeError, while the others expect a value
 * or a default.
 */
#include "core/models/json_reader.h"
#include "core/models/stoat_member.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

// The conversion through toStdString yields UTF-8, the encoding Boost.JSON expects. Malformed JSON
// throws from parse with a different exception type, so a typo in a test row does not pass as a
// JsonTypeError.
StoatMember read(const QString &json)
{
    return StoatMember::fromJson(boost::json::parse(json.toStdString()));
}

} // namespace

class TestStoatMember : public QObject
{
    Q_OBJECT

private slots:
    void readsMember()
    {
        const StoatMember member = read(QStringLiteral(R"({"_id": {"server": "S1", "user": "U1"},
            "nickname": "阿明", "roles": ["R2", "R1"], "timeout": "2030-01-02T03:04:05.678Z",
            "can_publish": false})"));
        QCOMPARE(member.serverId(), u"S1");
        QCOMPARE(member.userId(), u"U1");
        QCOMPARE(member.key(), u"S1:U1");
        QCOMPARE(member.nickname(), u"阿明");
        // Roles keep the order they were sent in, R2 before R1, and are not sorted.
        QCOMPARE(member.roles(), (QStringList { u"R2"_qs, u"R1"_qs }));
        QCOMPARE(*member.timeout(), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
        // QDateTime equality compares instants, so the time spec needs a check of its own.
        QCOMPARE(member.timeout()->timeSpec(), Qt::UTC);
        QVERIFY(!member.canPublish());
        // The JSON has no can_receive, so true here is the default.
        QVERIFY(member.canReceive());
    }

    void ids_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("object") << R"({"_id": {"server": "S1", "user": "U1"}})"
                                << "S1:U1";
        QTest::newRow("numbers converted") << R"({"_id": {"server": 1, "user": 2}})"
                                           << "1:2";
        // A missing part becomes empty text but the colon stays, giving "S1:".
        QTest::newRow("user missing") << R"({"_id": {"server": "S1"}})"
                                      << "S1:";
        // An id that is not an object throws nothing; both parts stay empty, even when the text
        // already looks like a key.
        QTest::newRow("text id") << R"({"_id": "S1:U1"})"
                                 << ":";
        QTest::newRow("list id") << R"({"_id": ["S1", "U1"]})"
                                 << ":";
        QTest::newRow("no id") << R"({})"
                               << ":";
    }

    void ids()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QCOMPARE(read(json).key(), key);
    }

    void timeout_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        QTest::newRow("utc") << "\"2030-01-02T03:04:05Z\""
                             << QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // 11:04:05 at +08:00 is 03:04:05 UTC, the same instant as the row above.
        QTest::newRow("offset") << "\"2030-01-02T11:04:05+08:00\""
                                << QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // Digits beyond milliseconds are dropped: .123456 becomes 123 ms.
        QTest::newRow("microseconds") << "\"2030-01-02T03:04:05.123456Z\""
                                      << QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 123), Qt::UTC);
        QTest::newRow("not a date") << "\"soon\"" << QDateTime();
        QTest::newRow("number") << "1700000000" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
    }

    void timeout()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, expected);
        // The value is pasted in as raw JSON, which is why the text rows carry their own quotes
        // and the number and null rows do not.
        const StoatMember member = read(QStringLiteral(R"({"timeout": %1})").arg(value));
        QCOMPARE(member.timeout().has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(*member.timeout(), expected);
    }

    void flagsAndLists_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("can_publish as text") << R"({"can_publish": "false"})" << true;
        QTest::newRow("can_receive as number") << R"({"can_receive": 0})" << true;
        QTest::newRow("roles as text") << R"({"roles": "R1"})" << true;
        // Null counts as absent, so both flags fall back to true.
        QTest::newRow("null flags") << R"({"can_publish": null, "can_receive": null})" << false;
        QTest::newRow("nickname as number") << R"({"nickname": 5})" << false;
    }

    void flagsAndLists()
    {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json));
            return;
        }
        const StoatMember member = read(json);
        QVERIFY(member.canPublish());
        QVERIFY(member.canReceive());
    }

    void isTimedOut()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto member = [](std::optional<QDateTime> timeout) {
            StoatMember::Fields fields;
            fields.timeout = timeout;
            return StoatMember(std::move(fields));
        };
        QVERIFY(member(now.addSecs(60)).isTimedOut(now));
        QVERIFY(!member(now.addSecs(-60)).isTimedOut(now));
        // A timeout ending exactly now is already over. Passing the same now to both sides makes
        // this boundary testable.
        QVERIFY(!member(now).isTimedOut(now));
        QVERIFY(!member(std::nullopt).isTimedOut(now));
        // Without an argument the method takes the current time itself; a whole day of margin
        // keeps the test's own running time from mattering.
        QVERIFY(member(now.addDays(1)).isTimedOut());
        QVERIFY(!member(now.addDays(-1)).isTimedOut());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it for
// the meta-object code to be built.
QTEST_GUILESS_MAIN(TestStoatMember)
#include "tst_stoat_member.moc"
