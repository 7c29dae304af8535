/*
 * Checks how a user is read from JSON, how changed copies relate to their original, and how the
 * values look through Qt's property system. The read helper takes raw UTF-8, so literals go in
 * directly and table rows are converted first. The field table mixes failing rows with rows that
 * name one getter and its expected text. The copy tests rely on isSameAs, which compares identity
 * and not content.
 */
#include "core/models/json_reader.h"
#include "core/models/stoat_user.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

StoatUser read(const char *json)
{
    return StoatUser::fromJson(boost::json::parse(json));
}

} // namespace

class TestStoatUser : public QObject
{
    Q_OBJECT

private slots:
    void idOnlyReadsDefaults()
    {
        const StoatUser user = read(R"({"_id": "U1"})");
        QCOMPARE(user.id(), u"U1");
        // An absent name shows as "?", and an absent relationship below reads as the text "None";
        // the other missing texts are empty optionals.
        QCOMPARE(user.username(), u"?");
        QVERIFY(!user.online());
        QCOMPARE(user.relationship(), u"None");
        QVERIFY(user.relations().isEmpty());
        QVERIFY(!user.avatarId());
        QVERIFY(!user.presence());
        QVERIFY(!user.statusText());
        QVERIFY(!user.discriminator());
    }

    void readsFullUser()
    {
        const StoatUser user
            = read(R"({"_id": "U1", "username": "小明", "avatar": {"_id": "A1", "tag": "avatars"},
            "online": true, "discriminator": 1234, "status": {"text": "忙", "presence": "Busy"},
            "relationship": "Friend", "relations": [{"_id": "U2", "status": "Blocked"}]})");
        QCOMPARE(user.username(), u"小明");
        QCOMPARE(user.avatarId(), u"A1");
        QVERIFY(user.online());
        // The discriminator arrives as a number and is kept as text.
        QCOMPARE(user.discriminator(), u"1234");
        QCOMPARE(user.statusText(), u"忙");
        QCOMPARE(user.presence(), u"Busy");
        QCOMPARE(user.relationship(), u"Friend");
        // Each relations row is an object, and the result is a lookup from its _id to its status.
        QCOMPARE(user.relations().value(QStringLiteral("U2")), u"Blocked");
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        // Names the getter to compare. Failing rows leave it and the expected text empty, since no
        // user comes out of them.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("online as text fails") << R"({"online": "true"})" << true << ""
                                              << "";
        QTest::newRow("username as number fails") << R"({"username": 5})" << true << ""
                                                  << "";
        QTest::newRow("_id as number fails") << R"({"_id": 5})" << true << ""
                                             << "";
        // The relationship is lenient and converts a number, while username and _id above refuse
        // one.
        QTest::newRow("relationship number converted")
            << R"({"relationship": 5})" << false << "relationship"
            << "5";
        QTest::newRow("null relationship") << R"({"relationship": null})" << false << "relationship"
                                           << "None";
        QTest::newRow("avatar null") << R"({"avatar": null})" << false << "avatarId"
                                     << "none";
        // Null is accepted at both levels, the avatar itself and the id inside it; both mean no
        // avatar.
        QTest::newRow("avatar id null") << R"({"avatar": {"_id": null}})" << false << "avatarId"
                                        << "none";
        QTest::newRow("avatar as text fails") << R"({"avatar": "A1"})" << true << ""
                                              << "";
        QTest::newRow("avatar id number fails") << R"({"avatar": {"_id": 7}})" << true << ""
                                                << "";
        QTest::newRow("status as text fails") << R"({"status": "Online"})" << true << ""
                                              << "";
        // The status must be an object, but the presence inside it is converted to text.
        QTest::newRow("presence converted")
            << R"({"status": {"presence": 3}})" << false << "presence"
            << "3";
        QTest::newRow("status without presence")
            << R"({"status": {"text": "hi"}})" << false << "presence"
            << "none";
        QTest::newRow("relations not a list fails") << R"({"relations": {}})" << true << ""
                                                    << "";
    }

    void fieldRules()
    {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        if (fails) {
            // The temporary from toUtf8 lives until the end of the full expression, so the pointer
            // stays valid for the whole read call.
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json.toUtf8().constData()));
            return;
        }
        const StoatUser user = read(json.toUtf8().constData());
        // Turns an absent value into the word "none", so that one text column can express both a
        // value and its absence.
        const auto text = [](const std::optional<QString> &value) {
            return value.value_or(QStringLiteral("none"));
        };
        // Whatever is neither "relationship" nor "avatarId" is compared with the presence, so a
        // row for another field needs a new branch here first.
        const QString actual = field == u"relationship" ? user.relationship()
            : field == u"avatarId"                      ? text(user.avatarId())
                                                        : text(user.presence());
        QCOMPARE(actual, expected);
    }

    void relationsSkipNonObjectsAndLaterRowsReplace()
    {
        const StoatUser user = read(R"({"relations": [
            {"_id": "U2", "status": "Friend"}, 5, {"_id": "U3"}, {"status": "Incoming"},
            {"_id": "U2", "status": "Blocked"}]})");
        // Five entries give three keys. The 5 is skipped, the second U2 row replaces the first but
        // keeps its place at the front, and the row without an id is stored under the empty key,
        // last. A sorted map would have put that key first.
        QCOMPARE(user.relations().keys(), (QStringList { u"U2"_qs, u"U3"_qs, QString() }));
        QCOMPARE(user.relations().value(QStringLiteral("U2")), u"Blocked");
        // A row without a status still counts and gets "None".
        QCOMPARE(user.relations().value(QStringLiteral("U3")), u"None");
        QCOMPARE(user.relations().value(QString()), u"Incoming");
    }

    void copyWithKeepsOmittedValues()
    {
        const StoatUser user = read(
            R"({"_id": "U1", "username": "a", "online": false, "status": {"presence": "Idle", "text": "x"}})");
        // Only the online flag is given, so presence and status text must come from the original.
        const StoatUser online = user.copyWith(true);
        QVERIFY(!online.isSameAs(user));
        QVERIFY(online.online());
        QCOMPARE(online.presence(), u"Idle");
        QCOMPARE(online.statusText(), u"x");
        QCOMPARE(online.username(), u"a");
        QVERIFY(!user.online());

        // The empty optional keeps the online flag as it was. It has to be there because arguments
        // are matched by position.
        const StoatUser busy = user.copyWith(std::nullopt, QStringLiteral("Busy"));
        QCOMPARE(busy.presence(), u"Busy");
        QVERIFY(!busy.online());
        // Copying must not write through to the original, even though plain copies share one
        // object.
        QCOMPARE(user.presence(), u"Idle");
    }

    void copiesShareOneObject()
    {
        const StoatUser user = read(R"({"_id": "U1"})");
        const StoatUser copy = user;
        QVERIFY(copy.isSameAs(user));
        // Reading the same JSON twice gives equal content but two objects, so isSameAs is false.
        QVERIFY(!read(R"({"_id": "U1"})").isSameAs(user));
    }

    void viewsReadProperties()
    {
        const StoatUser user
            = read(R"({"_id": "U1", "username": "b", "status": {"presence": "Busy"}})");
        // readOnGadget needs a pointer to the gadget itself, which constData gives; the QVariant
        // must therefore outlive the reads below.
        const QVariant value = QVariant::fromValue(user);
        const QMetaObject &meta = StoatUser::staticMetaObject;
        QCOMPARE(meta.property(meta.indexOfProperty("username"))
                     .readOnGadget(value.constData())
                     .toString(),
                 u"b");
        QCOMPARE(meta.property(meta.indexOfProperty("presence"))
                     .readOnGadget(value.constData())
                     .toString(),
                 u"Busy");
        // With no avatar the property turns into empty text, whereas the getter returns an empty
        // optional.
        QCOMPARE(meta.property(meta.indexOfProperty("avatarId"))
                     .readOnGadget(value.constData())
                     .toString(),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestStoatUser)
#include "tst_stoat_user.moc"
