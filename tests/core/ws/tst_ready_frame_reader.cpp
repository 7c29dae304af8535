/*
 * Compares splitReadyFrame with a plain json::parse of the same text. Each row of the data
 * function gives a frame and whether it should split; the test then takes the members array out of
 * the whole parse and checks both halves of the split against what is left and what was taken.
 * Expected members are built as ReadyMember from the parsed objects, so reading from text and from
 * memory must agree. A second test covers equality between members that come from separate splits.
 */
#include "core/ws/event_client.h"
#include "core/ws/ready_frame_reader.h"

#include <QTest>
#include <boost/json.hpp>
#include <string>

using namespace zuvo;
namespace json = boost::json;

namespace {

// A member nested `levels` arrays deep inside its "x".
std::string deepFrame(int levels)
{
    // The arrays sit inside the frame, the members array and the member, so the total depth is
    // levels + 3: 2 gives "x":[[]] at depth 5.
    return R"({"type":"Ready","members":[{"_id":{"server":"s","user":"u"},"x":)"
        + std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']') + "}]}";
}

} // namespace

class TestReadyFrameReader : public QObject
{
    Q_OBJECT

private slots:
    // A frame that splits reads exactly as the same frame parsed whole: the
    // other keys, each member's key, values and key order. One that does
    // not split is left to the whole parse, which also rejects every
    // invalid frame.
    void readsAsAWholeParse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("splits");
        QTest::newRow("members as the server sends them")
            << QByteArray(R"({"type":"Ready","users":[{"_id":"u1"}],"members":[)"
                          R"({"_id":{"server":"s1","user":"u1"},"joined_at":"t","roles":["r1"]},)"
                          R"({"_id":{"server":"s1","user":"u2"}}]})")
            << true;
        QTest::newRow("spaces, tabs and line breaks around")
            << QByteArray("{ \"type\" : \"Ready\" ,\n \"members\" : [ {\"_id\":{\"server\":\"s1\","
                          "\"user\":\"u1\"}} ,\t{ \"_id\" : {\"user\":\"u2\",\"server\":\"s1\"}, "
                          "\"x\": 1 } ]\r\n}\n")
            << true;
        QTest::newRow("ids escaped, not text or missing")
            << QByteArray("{\"type\":\"Ready\",\"members\":[{\"_id\":{\"server\":\"s\\u0031\","
                          "\"user\":\"u\\\"1\"}},{\"_id\":{\"server\":5,\"user\":null},\"a\":1},"
                          "{\"nickname\":\"n\"},{\"_id\":\"s1:u1\"}]}")
            << true;
        QTest::newRow("\"_id\" not first, or with more in it") << QByteArray(
            R"({"type":"Ready","members":[{"roles":[],"_id":{"server":"s1","user":"u1"}},)"
            R"({"_id":{"server":"s1","user":"u2","x":1},"a":2}]})")
                                                               << true;
        QTest::newRow("Chinese ids and text")
            << QByteArray(R"({"type":"Ready","members":[{"_id":{"server":"空间","user":"用户"},)"
                          R"("nickname":"昵称🙂"}]})")
            << true;
        QTest::newRow("members after other keys, empty, missing, null")
            << QByteArray(R"({"members":[],"type":"Ready","servers":[{"_id":"s1"}]})") << true;
        QTest::newRow("no members") << QByteArray(R"({"type":"Ready"})") << true;
        QTest::newRow("null members") << QByteArray(R"({"type":"Ready","members":null})") << true;
        QTest::newRow("an empty object") << QByteArray("{}") << true;
        // Around the depth a whole parse takes: the same limit.
        for (int levels = 26; levels <= 32; ++levels) {
            // The parser itself decides the expected result, through the overload that reports an
            // error instead of throwing. Total depths run from 29 to 35, on both sides of
            // Boost.JSON's default limit of 32.
            boost::system::error_code error;
            json::parse(deepFrame(levels), error);
            QTest::addRow("nested %d deep", levels)
                << QByteArray::fromStdString(deepFrame(levels)) << !error;
        }
        // Valid JSON, yet not split: false means only that splitReadyFrame returns nothing, not
        // that the text is malformed.
        QTest::newRow("a member that is not an object")
            << QByteArray(R"({"type":"Ready","members":[{"_id":{"server":"s1","user":"u1"}},3]})")
            << false;
        QTest::newRow("a key twice") << QByteArray(R"({"type":"Ready","type":"Ready"})") << false;
        // The single brace after "u1" closes "_id", so the array's bracket arrives while the
        // member is still open.
        QTest::newRow("a member cut off")
            << QByteArray(R"({"type":"Ready","members":[{"_id":{"server":"s1","user":"u1"}]})")
            << false;
        QTest::newRow("a comma too many") << QByteArray(R"({"type":"Ready",})") << false;
        QTest::newRow("text after the frame") << QByteArray(R"({"type":"Ready"} x)") << false;
        QTest::newRow("not an object") << QByteArray(R"(["Ready"])") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void readsAsAWholeParse()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, splits);
        // The view copies nothing, so text has to outlive it.
        const std::string_view view(text.constData(), std::size_t(text.size()));
        std::optional<SplitFrame> split = splitReadyFrame(view, {});
        QCOMPARE(split.has_value(), splits);
        // Rows that don't split end here, before the json::parse below, which would throw on the
        // malformed ones.
        if (!split)
            return;

        // The whole parse less an array of members, in its order.
        json::object others;
        json::array members;
        const json::value parsed = json::parse(view);
        for (const json::key_value_pair &entry : parsed.as_object()) {
            // A null "members" is no array, so it stays among the other keys and the expected list
            // is empty; an empty array is taken out.
            if (entry.key() == "members" && entry.value().is_array())
                members = entry.value().as_array();
            else
                others.emplace(entry.key(), entry.value());
        }
        // Compared as text because == on JSON objects ignores key order.
        QCOMPARE(json::serialize(split->frame), json::serialize(others));

        // Checked before the loop, which indexes the split's list by the parsed array's size.
        QCOMPARE(qsizetype(members.size()), split->members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const ReadyMember &member = split->members.at(qsizetype(i));
            const ReadyMember expected(members.at(i).as_object());
            QCOMPARE(member.key.serverId, expected.key.serverId);
            QCOMPARE(member.key.userId, expected.key.userId);
            // A failed QVERIFY leaves the test, so the next line never dereferences null.
            QVERIFY(member.object());
            QCOMPARE(json::serialize(*member.object()), json::serialize(members.at(i)));
            QVERIFY(member == expected);
        }
    }

    // Members read from one frame and from another with the same text are
    // equal without being the same; a changed one is not.
    void equalAcrossFrames()
    {
        const std::string text = R"({"members":[{"_id":{"server":"s1","user":"u1"},"a":1},)"
                                 R"({"_id":{"server":"s1","user":"u2"},"a":1}]})";
        const std::optional<SplitFrame> first = splitReadyFrame(text, {});
        const std::optional<SplitFrame> second = splitReadyFrame(text, {});
        QVERIFY(first && second);
        const ReadyMember &a = first->members.at(0);
        const ReadyMember &b = second->members.at(0);
        QVERIFY(!a.json.isSameAs(b.json));
        QVERIFY(MemberJson::equal(a.json, b.json, a.key));
        // The same object made in memory reads the same.
        QVERIFY(MemberJson::equal(a.json, MemberJson(a.object()), a.key));
        // A copy, so that a keeps its value 1 for the comparisons that follow.
        json::object changed = *a.object();
        changed["a"] = 2;
        QVERIFY(!MemberJson::equal(a.json, ReadyMember(changed).json, a.key));
        // These two differ only in the user id, u2 against u1.
        QVERIFY(!(first->members.at(1) == a));
    }
};

QTEST_GUILESS_MAIN(TestReadyFrameReader)
#include "tst_ready_frame_reader.moc"
