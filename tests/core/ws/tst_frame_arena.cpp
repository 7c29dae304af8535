#include "core/ws/frame_arena.h"

#include <QTest>
#include <boost/json.hpp>
#include <string>
#include <thread>

using zuvo::FrameArena;
namespace json = boost::json;

namespace {

// A frame with keys out of order, integers and fractions, texts too long to
// be kept inline and an array larger than a quarter of a block.
std::string sampleFrame(int bigArray)
{
    std::string text = R"({"type":"Ready","zeta":1,"alpha":2.5,"users":[)";
    for (int i = 0; i < bigArray; ++i) {
        text += i ? "," : "";
        text += R"({"_id":"01HZXU0000000000000000)" + std::to_string(1000 + i)
            + R"(","username":"一个很长的用户名字在这里","n":)" + std::to_string(i) + "}";
    }
    return text + "]}";
}

} // namespace

class TstFrameArena : public QObject
{
    Q_OBJECT

private slots:
    // The same values, key order and number kinds as a parse on the heap,
    // whatever the size of the frame against the arena's blocks.
    void parsesAsTheHeapDoes_data()
    {
        QTest::addColumn<int>("users");
        QTest::newRow("small") << 3;
        QTest::newRow("arrays and blocks larger than a block") << 20000;
    }
    void parsesAsTheHeapDoes()
    {
        QFETCH(int, users);
        const std::string text = sampleFrame(users);
        // A small hint, so that the frame spans many blocks.
        FrameArena arena(1024);
        const json::value parsed = json::parse(text, arena.storage());
        arena.seal();
        QCOMPARE(json::serialize(parsed), json::serialize(json::parse(text)));
        QVERIFY(parsed.at("zeta").is_int64());
        QVERIFY(parsed.at("alpha").is_double());
        QCOMPARE(parsed.at("users").as_array().size(), std::size_t(users));
    }

    // Boost.JSON allocates copies and edits from the value's own resource:
    // once sealed, those go to the heap and are freed with the copies, and
    // the arena keeps its size however many there are.
    void sealedArenaLeavesCopiesToTheHeap()
    {
        const std::string text = sampleFrame(50);
        FrameArena arena(text.size());
        json::value parsed = json::parse(text, arena.storage());
        arena.seal();
        const std::size_t reserved = arena.reservedBytes();
        const json::object &user = parsed.at("users").as_array().at(7).as_object();
        for (int i = 0; i < 2000; ++i) {
            json::object copy = user;
            QCOMPARE(copy.storage().get(), arena.storage().get());
            copy["username"] = std::string(200, 'x') + std::to_string(i);
            copy.erase("n");
            parsed.at("users").as_array()[std::size_t(i % 50)] = copy;
        }
        QCOMPARE(arena.reservedBytes(), reserved);
        QCOMPARE(parsed.at("users").as_array().at(49).at("username").as_string().size(),
                 std::size_t(204));
    }

    // A value taken out of the frame keeps the arena alive after the frame
    // and its resource handle are gone, and can go on another thread.
    void valuesKeepTheArenaOnAnyThread()
    {
        json::object kept;
        {
            FrameArena arena(1024);
            json::value parsed = json::parse(sampleFrame(100), arena.storage());
            arena.seal();
            kept = std::move(parsed.at("users").as_array().at(42).as_object());
        }
        QCOMPARE(kept.at("username").as_string(), json::string_view("一个很长的用户名字在这里"));
        std::thread([object = std::move(kept)]() mutable {
            object["username"] = "another thread's rather long name";
            object = json::object();
        }).join();
    }
};

QTEST_GUILESS_MAIN(TstFrameArena)
#include "tst_frame_arena.moc"
