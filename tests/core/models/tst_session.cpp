/*
 * Checks that a Session survives being written to JSON and read back, and how reading treats
 * missing, null and wrongly typed fields.
 */
#include "core/models/json_reader.h"
#include "core/models/session.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using namespace zuvo;

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReadsBack()
    {
        const Session session({ .id = QStringLiteral("S1"),
                                .userId = QStringLiteral("U1"),
                                .token = QStringLiteral("tok"),
                                .name = QStringLiteral("桌面") });
        const boost::json::object json = session.toJson();
        // The comparison is on the text, so the order of the keys matters as well. Boost.JSON
        // writes them in the order they were inserted.
        QCOMPARE(QString::fromStdString(boost::json::serialize(json)),
                 QStringLiteral(R"({"_id":"S1","user_id":"U1","token":"tok","name":"桌面"})"));
        // Goes through text again, as stored data would, instead of handing over the object in
        // memory.
        const Session back = Session::fromJson(boost::json::parse(boost::json::serialize(json)));
        QCOMPARE(back.id(), session.id());
        QCOMPARE(back.userId(), session.userId());
        QCOMPARE(back.token(), session.token());
        QCOMPARE(back.name(), session.name());
    }

    void missingOrNullKeysAreEmpty()
    {
        // One key is null and the other three are missing, and both cases must end as empty text
        // without an error.
        const Session session = Session::fromJson(boost::json::parse(R"({"token": null})"));
        QVERIFY(session.id().isEmpty());
        QVERIFY(session.userId().isEmpty());
        QVERIFY(session.token().isEmpty());
        QVERIFY(session.name().isEmpty());
    }

    void wronglyTypedFieldFails_data()
    {
        QTest::addColumn<QString>("json");
        // Each row has a single bad field. The missing ones raise no error, so the exception can
        // only come from the field named.
        QTest::newRow("_id") << R"({"_id": 1})";
        QTest::newRow("user_id") << R"({"user_id": true})";
        QTest::newRow("token") << R"({"token": {}})";
        QTest::newRow("name") << R"({"name": []})";
        // Here the outermost value itself is of the wrong kind.
        QTest::newRow("not an object") << R"(["S1"])";
    }

    void wronglyTypedFieldFails()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 Session::fromJson(boost::json::parse(json.toStdString())));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
