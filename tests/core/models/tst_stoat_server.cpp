/*
 * Checks reading and writing of a server with its roles and categories. The read helper covers
 * whole servers, while roles and categories are also read on their own and written back with
 * toJson. The toText helper serializes that output so it can be compared as exact text. A table
 * tells apart the fields that throw JsonTypeError on a wrong type, those that are converted and
 * those that fall back to a default.
 */
#include "core/models/json_reader.h"
#include "core/models/stoat_server.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using namespace zuvo;

namespace {

StoatServer read(const QString &json)
{
    return StoatServer::fromJson(boost::json::parse(json.toStdString()));
}

// Boost.JSON objects keep insertion order, so the comparisons made with this text check the order
// of the keys as well as their values.
QString toText(const boost::json::object &object)
{
    return QString::fromStdString(boost::json::serialize(object));
}

} // namespace

class TestStoatServer : public QObject
{
    Q_OBJECT

private slots:
    void readsSpace()
    {
        const StoatServer server
            = read(QStringLiteral(R"({"_id": "S1", "name": "空间", "owner": "U1",
            "channels": ["C2", "C1"], "icon": {"_id": "I1"}, "banner": {"_id": null},
            "categories": [{"id": "K1", "title": "文字", "channels": ["C1"]}, 3, {"channels": []}],
            "roles": {"R2": {"name": "管理", "rank": 1, "permissions": 8, "colour": "#ff0000"},
                      "R1": {"name": "成员", "rank": 2.9}},
            "default_permissions": "9007199254740993", "discoverable": true})"));
        QCOMPARE(server.id(), u"S1");
        QCOMPARE(server.name(), u"空间");
        QCOMPARE(server.ownerId(), u"U1");
        QCOMPARE(server.channelIds(), (QStringList { u"C2"_qs, u"C1"_qs }));
        QCOMPARE(server.iconId(), u"I1");
        // A banner object whose id is null counts as no banner.
        QVERIFY(!server.bannerId());
        // Three entries were sent; the bare number 3 is skipped, which leaves two.
        QCOMPARE(server.categories().size(), 2);
        QCOMPARE(server.categories().at(0).title(), u"文字");
        // The last entry has neither title nor id: the title gets a placeholder while the id stays
        // empty.
        QCOMPARE(server.categories().at(1).title(), u"未命名分组");
        QVERIFY(server.categories().at(1).id().isEmpty());
        // Roles stay in the order of the JSON object, R2 before R1, and are not sorted by id.
        QCOMPARE(server.roles().keys(), (QStringList { u"R2"_qs, u"R1"_qs }));
        const StoatRole admin = *server.roles().find(u"R2"_qs);
        QCOMPARE(admin.id(), u"R2");
        QCOMPARE(admin.permissions(), u"8");
        QCOMPARE(admin.colour(), u"#ff0000");
        // A fractional rank loses its fraction: 2.9 becomes 2 and is not rounded to 3.
        QCOMPARE(server.roles().find(u"R1"_qs)->rank(), 2);
        QCOMPARE(server.roles().find(u"R1"_qs)->permissions(), u"0");
        // This is 2^53 + 1, which a double cannot hold and would round to 9007199254740992. The
        // exact digits show that the value never passes through one.
        QCOMPARE(server.defaultPermissions()->toDecimal(), u"9007199254740993");
        QVERIFY(server.discoverable());
    }

    void missingKeysTakeDefaults()
    {
        // Null for these three keys must act the same as leaving them out.
        const StoatServer server
            = read(QStringLiteral(R"({"icon": null, "roles": null, "default_permissions": null})"));
        QVERIFY(server.id().isEmpty());
        QCOMPARE(server.name(), u"未命名");
        QVERIFY(server.ownerId().isEmpty());
        QVERIFY(server.channelIds().isEmpty());
        QVERIFY(!server.iconId());
        QVERIFY(server.categories().isEmpty());
        QVERIFY(server.roles().isEmpty());
        QVERIFY(!server.defaultPermissions());
        QVERIFY(!server.discoverable());
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        // The owner id is converted from a number, whereas the name and the channel ids below must
        // really be text.
        QTest::newRow("owner as number converted") << R"({"owner": 12})" << false;
        QTest::newRow("discoverable as text") << R"({"discoverable": "true"})" << false;
        // Text that is not a decimal number gives no default permissions instead of an error.
        QTest::newRow("junk default permissions") << R"({"default_permissions": "all"})" << false;
        QTest::newRow("name as number") << R"({"name": 1})" << true;
        QTest::newRow("channels as object") << R"({"channels": {}})" << true;
        QTest::newRow("channel id as number") << R"({"channels": ["C1", 2]})" << true;
        QTest::newRow("icon as text") << R"({"icon": "I1"})" << true;
        QTest::newRow("icon id as number") << R"({"icon": {"_id": 1}})" << true;
        QTest::newRow("categories as object") << R"({"categories": {}})" << true;
        // Strictness reaches into nested values: one bad channel id inside a category fails the
        // whole server.
        QTest::newRow("category channels not text")
            << R"({"categories": [{"channels": [1]}]})" << true;
        QTest::newRow("roles as list") << R"({"roles": []})" << true;
        QTest::newRow("role as text") << R"({"roles": {"R1": "admin"}})" << true;
        QTest::newRow("role rank as text") << R"({"roles": {"R1": {"rank": "1"}}})" << true;
    }

    void fieldRules()
    {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json));
        } else {
            const StoatServer server = read(json);
            // In the tolerated rows neither value may appear, so the text "true" is not taken for
            // a flag nor "all" for a number.
            QVERIFY(!server.discoverable());
            QVERIFY(!server.defaultPermissions());
        }
    }

    void roleReadsAndWrites()
    {
        const StoatRole role
            = StoatRole::fromJson(u"R1"_qs, boost::json::parse(R"({"name": 7, "rank": -2.5})"));
        QCOMPARE(role.id(), u"R1");
        // A role name is converted from a number, while a server name of the wrong type throws.
        QCOMPARE(role.name(), u"7");
        // The fraction is cut towards zero: -2.5 becomes -2, where rounding down would give -3.
        QCOMPARE(role.rank(), -2);
        QVERIFY(!role.colour());
        // A missing colour is written as null and not left out, and missing permissions are
        // written as the text "0".
        QCOMPARE(toText(role.toJson()),
                 QStringLiteral(R"({"name":"7","colour":null,"rank":-2,"permissions":"0"})"));

        // The permissions value is 2^65, too large for a 64-bit integer, so it has to survive as
        // text from the field to the output.
        const StoatRole coloured({ .id = u"R2"_qs,
                                   .name = u"版主"_qs,
                                   .colour = u"#00ff00"_qs,
                                   .rank = 3,
                                   .permissions = u"36893488147419103232"_qs });
        QCOMPARE(
            toText(coloured.toJson()),
            QStringLiteral(
                R"({"name":"版主","colour":"#00ff00","rank":3,"permissions":"36893488147419103232"})"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 StoatRole::fromJson(u"R3"_qs, boost::json::value(1)));
    }

    void categoryWritesWhatItReads()
    {
        const char *json = R"({"id":"K1","title":"语音","channels":["C3","C1"]})";
        const StoatCategory category = StoatCategory::fromJson(boost::json::parse(json));
        // The output must equal the input character for character, including the order of keys and
        // channels.
        QCOMPARE(toText(category.toJson()), QString::fromUtf8(json));
        // Number and bool are converted to text here, and the absent channels are written back as
        // an empty list.
        const StoatCategory converted
            = StoatCategory::fromJson(boost::json::parse(R"({"id": 5, "title": false})"));
        QCOMPARE(converted.id(), u"5");
        QCOMPARE(converted.title(), u"false");
        QCOMPARE(toText(converted.toJson()),
                 QStringLiteral(R"({"id":"5","title":"false","channels":[]})"));
    }
};

QTEST_GUILESS_MAIN(TestStoatServer)
#include "tst_stoat_server.moc"
