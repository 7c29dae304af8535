/*
 * Checks how spaces are created and joined, including the order, number and timing of the
 * requests. With a template, creation first tries the set-up call; a 404 or 501 there leads to
 * separate calls for the space, channels, categories and roles, while a 429 ends it with a notice.
 * FakeClock replaces the wait function, so pauses are recorded rather than spent. awaitTask() runs
 * a task to its end before signals, waits and requests are compared. Rate-limit delays and
 * template data are also checked directly.
 */
#include "await_task.h"
#include "demo_session.h"
#include "features/create_space/create_space_state.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "state/app_state.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;
using std::chrono::milliseconds;

// Lets retryWait_data() keep headers in a test column, which stores its values by meta type. The
// macro belongs outside any namespace.
Q_DECLARE_METATYPE(HttpHeaders)

namespace {

// Records the waits instead of waiting.
struct FakeClock
{
    // Kept in call order, so a test can compare the complete sequence of pauses.
    QList<qint64> waits; // milliseconds
    // The returned function holds a pointer to this clock, so the clock must outlive the task that
    // uses it.
    SpaceCreator::Wait wait()
    {
        return [this](milliseconds duration) -> QCoro::Task<void> {
            waits.append(duration.count());
            // The outer lambda is no coroutine and uses its capture at once. The inner one
            // captures nothing, so its frame cannot refer to a lambda that is already gone.
            return []() -> QCoro::Task<void> {
                co_return;
            }();
        };
    }
};

// Gives entries such as "POST /api/servers/create" in the order received. GET requests are dropped
// so that reads do not disturb the order and the counts.
QStringList pathsOf(const QList<StandinRequest> &requests)
{
    QStringList paths;
    for (const StandinRequest &request : requests) {
        if (request.method != "GET")
            paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
    }
    return paths;
}

} // namespace

// Creating spaces blank and from templates (the one-call set-up and the
// step-by-step path with its pauses and rate-limit waits), and joining.
class TestCreateSpace : public QObject
{
    Q_OBJECT

private slots:
    void retryWait_data()
    {
        QTest::addColumn<HttpHeaders>("headers");
        QTest::addColumn<int>("seconds");
        // The result is kept between 1 and 15 seconds: 0 is raised to 1, and 30 in the next row is
        // cut to 15. The two spellings of the header name show that case does not matter.
        QTest::newRow("retry-after 0") << HttpHeaders { { "Retry-After", "0" } } << 1;
        QTest::newRow("retry-after 30") << HttpHeaders { { "retry-after", "30" } } << 15;
        // A large reset value is taken as milliseconds and rounded down: 2500 gives 2.
        QTest::newRow("reset 2500 ms")
            << HttpHeaders { { "x-ratelimit-reset-after", "2500" } } << 2;
        // 1000 still counts as seconds and is cut to 15, while 1999 below is read as milliseconds
        // and gives 1.
        QTest::newRow("reset 1000 is seconds")
            << HttpHeaders { { "x-ratelimit-reset-after", "1000" } } << 15;
        QTest::newRow("reset 1999 ms")
            << HttpHeaders { { "x-ratelimit-reset-after", "1999" } } << 1;
        QTest::newRow("reset 800") << HttpHeaders { { "x-ratelimit-reset-after", "800" } } << 15;
        // With no header to go by, the wait is 6 seconds.
        QTest::newRow("neither") << HttpHeaders {} << 6;
        // An unreadable retry-after does not end the search; the reset header is tried next and
        // gives 3.
        QTest::newRow("unreadable retry-after, reset 3")
            << HttpHeaders { { "retry-after", "soon" }, { "x-ratelimit-reset-after", "3" } } << 3;
    }
    void retryWait()
    {
        QFETCH(HttpHeaders, headers);
        QFETCH(int, seconds);
        QCOMPARE(retrySeconds(HttpResponse { 429, {}, headers }), seconds);
        // No response at all gets the same 6 seconds as a response without usable headers.
        QCOMPARE(retrySeconds(std::nullopt), 6);
    }

    void templates()
    {
        const QList<SpaceTemplate> &all = spaceTemplates();
        QCOMPARE(all.size(), 4);
        QCOMPARE(all[0].textChannelCount(), 3);
        QCOMPARE(all[0].voiceChannelCount(), 3);
        // Channels and roles are counted together here, so moving an entry from one list to the
        // other would not be noticed.
        QCOMPARE(all[1].channels.size() + all[1].roles.size(), 11);
        CreateSpaceState state;
        const QVariantMap first = state.templates().first().toMap();
        // The texts are built from the counts: 3 text and 3 voice channels here become the 6
        // channels of the subtitle below.
        QCOMPARE(first.value(u"summary"_s).toString(), u"3 个文字频道 · 3 个语音频道 · 3 个角色"_s);
        QCOMPARE(first.value(u"sheetSubtitle"_s).toString(),
                 u"将按模板创建 6 个频道、3 个角色，可随时调整"_s);
    }

    // The one call builds the whole space.
    void templateInOneCall()
    {
        DemoSession demo;
        CreateSpaceState state;
        state.setSession(&demo.state());
        FakeClock clock;
        state.setWait(clock.wait());
        // The suggested name is the username followed by the suffix of the template.
        QCOMPARE(state.defaultName(spaceTemplates()[0].nameSuffix),
                 demo.state().auth()->state().user()->username() + u" 和朋友的空间"_s);
        QSignalSpy created(&state, &CreateSpaceState::created);
        // Drops what the session has sent so far, so the counts below cover this creation alone.
        demo.server().clearRequests();
        // The spaces around the name must be gone in the request body below.
        awaitTask(state.createTask(u"  开黑小队  "_s, 0));
        QCOMPARE(created.size(), 1);
        const QList<StandinRequest> setup
            = demo.server().requestsTo("POST", u"/zuvo/servers/setup"_s);
        QCOMPARE(setup.size(), 1);
        // Compared as text, so the order of keys, channels and roles is fixed too. Text channels
        // come before voice channels, and "游戏" occurs once as each.
        QCOMPARE(
            json::serialize(setup.first().json),
            R"({"name":"开黑小队","channels":[{"name":"综合","voice":false},{"name":"游戏","voice":false},)"
            R"({"name":"备忘录","voice":false},{"name":"游戏","voice":true},{"name":"音乐","voice":true},)"
            R"({"name":"闲聊","voice":true}],"roles":[{"name":"管理员","colour":"#E0443E"},)"
            R"({"name":"文字频道管理员","colour":"#4A90E2"},{"name":"语音频道管理员","colour":"#35C4A0"}]})");
        // One call needs no pauses between steps.
        QVERIFY(clock.waits.isEmpty());
        // The lambda is called anew on each poll, because the space may reach the derived state
        // after the task has ended.
        QTRY_VERIFY([&] {
            for (const StoatServer &space : demo.state().derived()->spaceList()) {
                if (space.name() == u"开黑小队"_s)
                    return space.roles().size() == 3 && space.channelIds().size() == 6;
            }
            return false;
        }());
    }

    // Without the set-up call every step runs on its own, pauses 1.6 s and
    // waits out rate limits; a step refused four times fails the creation.
    void stepByStepWithRateLimits_data()
    {
        QTest::addColumn<int>("setupStatus");
        QTest::addColumn<int>("limitedAnswers"); // of the first role creation
        QTest::addColumn<bool>("succeeds");
        // A step gets four attempts: after two or three refusals the next attempt succeeds, but
        // the fourth refusal ends the creation.
        QTest::newRow("404, two 429s") << 404 << 2 << true;
        QTest::newRow("501, three 429s") << 501 << 3 << true;
        QTest::newRow("404, four 429s fail") << 404 << 4 << false;
    }
    void stepByStepWithRateLimits()
    {
        QFETCH(int, setupStatus);
        QFETCH(int, limitedAnswers);
        QFETCH(bool, succeeds);
        DemoSession demo;
        demo.server().respond("POST", u"/zuvo/servers/setup"_s,
                              StandinReply::error(setupStatus, "NotFound"));
        // The first role creation is rate limited a number of times.
        int limited = 0;
        StandinSpaces &spaces = demo.demo().spaces();
        demo.server().route(
            "POST", u"/api/servers/:server/roles"_s,
            [&limited, limitedAnswers, &spaces](const StandinRequest &request) {
                // The counter is raised before the header is built, so successive refusals ask for
                // 2, 3, 4 and 5 seconds. The different values show that each wait follows its own
                // reply.
                if (limited < limitedAnswers) {
                    ++limited;
                    return StandinReply::error(429, "RateLimited")
                        .withHeader("retry-after", QByteArray::number(limited + 1));
                }
                // Splitting "/api/servers/ID/roles" at the slashes gives an empty part, "api",
                // "servers" and then the id at index 3.
                const QString spaceId = request.path.section(u'/', 3, 3);
                const QString id = spaces.addRole(
                    spaceId,
                    QString::fromUtf8(request.json.as_object().at("name").as_string().c_str()), 9);
                return StandinReply::json({ { "id", id.toStdString() },
                                            { "role",
                                              spaces.servers[spaceId.toStdString()]
                                                  .as_object()["roles"]
                                                  .as_object()[id.toStdString()] } });
            });
        CreateSpaceState state;
        state.setSession(&demo.state());
        FakeClock clock;
        state.setWait(clock.wait());
        QStringList progress;
        // The signal may come without a new text, so a repeat of the last entry is skipped. Texts
        // set after creating() has turned false are not recorded.
        connect(&state, &CreateSpaceState::creatingChanged, this, [&] {
            if (state.creating() && (progress.isEmpty() || progress.last() != state.progress()))
                progress.append(state.progress());
        });
        QSignalSpy created(&state, &CreateSpaceState::created);
        QSignalSpy notices(&state, &CreateSpaceState::notice);
        demo.server().clearRequests();
        awaitTask(state.createTask(u"读书角"_s, 2)); // 4 text, 2 voice, 4 roles

        // A run ends in exactly one of the two signals, never in both.
        QCOMPARE(created.size(), succeeds ? 1 : 0);
        QCOMPARE(notices.size(), succeeds ? 0 : 1);
        QStringList expected { u"正在创建…"_s, u"正在创建空间…"_s };
        for (const char *name : { "公告", "综合讨论", "作品分享", "提问求助" })
            expected.append(u"正在创建文字频道「"_s + QString::fromUtf8(name) + u"」…"_s);
        for (const char *name : { "大厅", "自习室" })
            expected.append(u"正在创建语音频道「"_s + QString::fromUtf8(name) + u"」…"_s);
        // These texts come before the first refusal, so they are expected in the failing row as
        // well.
        expected
            += { u"正在清理默认频道…"_s, u"正在设置频道分组…"_s, u"正在创建角色「管理员」…"_s };
        // At most three waits are announced, for 2, 3 and 4 seconds; the fourth refusal gives up
        // without another wait.
        for (int i = 1; i <= std::min(limitedAnswers, 3); ++i)
            expected.append(u"操作太快被限流，%1 秒后自动重试…"_s.arg(i + 1));
        // A failed first role stops everything after it, including its own colour step.
        if (succeeds) {
            expected.append(u"正在设置角色「管理员」颜色…"_s);
            for (const char *name : { "运营团队", "认证成员", "新成员" }) {
                expected.append(u"正在创建角色「"_s + QString::fromUtf8(name) + u"」…"_s);
                expected.append(u"正在设置角色「"_s + QString::fromUtf8(name) + u"」颜色…"_s);
            }
        }
        QCOMPARE(progress, expected);

        // 1.6 s after every successful step, the rate-limit waits between.
        QList<qint64> waits(1 + 6 + 1 + 1, 1600);
        for (int i = 1; i <= std::min(limitedAnswers, 3); ++i)
            waits.append((i + 1) * 1000);
        // Four roles with two steps each, creating and colouring, give 8 more pauses. With two
        // refusals the whole list is 9 × 1600, 2000, 3000, 8 × 1600.
        if (succeeds)
            waits += QList<qint64>(8, 1600);
        QCOMPARE(clock.waits, waits);

        // The requests checked from here on precede the roles, so the same numbers hold whether or
        // not the creation succeeds.
        const QStringList sent = pathsOf(demo.server().requests());
        QCOMPARE(sent.first(), u"POST /zuvo/servers/setup"_s);
        QCOMPARE(sent.count(u"POST /api/servers/create"_s), 1);
        // Both filters match substrings, which leaves the POST requests to a path with
        // "/channels": four text and two voice channels.
        QCOMPARE(sent.filter(u"/channels"_s).filter(u"POST"_s).size(), 6);
        QCOMPARE(sent.filter(u"DELETE /api/channels/"_s).size(), 1);
        // The categories go out with one base and "t"/"v" endings.
        const StandinRequest categories = [&] {
            for (const StandinRequest &request : demo.server().requests()) {
                if (request.method == "PATCH" && request.json.is_object()
                    && request.json.as_object().contains("categories"))
                    return request;
            }
            return StandinRequest {};
        }();
        const json::array list = categories.json.as_object().at("categories").as_array();
        QCOMPARE(list.size(), 2u);
        const std::string textId(list.at(0).as_object().at("id").as_string());
        const std::string voiceId(list.at(1).as_object().at("id").as_string());
        QCOMPARE(textId.back(), 't');
        QCOMPARE(voiceId.back(), 'v');
        QCOMPARE(textId.substr(0, textId.size() - 1), voiceId.substr(0, voiceId.size() - 1));
        QCOMPARE(list.at(0).as_object().at("channels").as_array().size(), 4u);
        // The counter shows how many refusals were really served, so the failing row must have
        // used all four attempts.
        QCOMPARE(limited, limitedAnswers > 3 ? 4 : limitedAnswers);
    }

    void setupRefusedOtherwiseFailsAtOnce()
    {
        DemoSession demo;
        demo.server().respond("POST", u"/zuvo/servers/setup"_s,
                              StandinReply::error(429, "RateLimited"));
        CreateSpaceState state;
        state.setSession(&demo.state());
        FakeClock clock;
        state.setWait(clock.wait());
        QSignalSpy notices(&state, &CreateSpaceState::notice);
        demo.server().clearRequests();
        // A 429 on the set-up call is neither waited out nor answered with the separate steps: one
        // notice appears and no create request follows.
        awaitTask(state.createTask(u"空间"_s, 0));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"创建失败，请重试"_s);
        QVERIFY(demo.server().requestsTo("POST", u"/api/servers/create"_s).isEmpty());
        QVERIFY(!state.creating());

        // A blank name sends nothing.
        awaitTask(state.createTask(u"   "_s, -1));
        QCOMPARE(notices.size(), 1);
        QVERIFY(demo.server().requestsTo("POST", u"/api/servers/create"_s).isEmpty());
    }

    void blankSpace()
    {
        DemoSession demo;
        CreateSpaceState state;
        state.setSession(&demo.state());
        FakeClock clock;
        state.setWait(clock.wait());
        QSignalSpy created(&state, &CreateSpaceState::created);
        awaitTask(state.createTask(u"新空间"_s, -1));
        QCOMPARE(created.size(), 1);
        // Without a template no channel or role steps follow, which leaves the single pause after
        // creating the space.
        QCOMPARE(clock.waits, QList<qint64> { 1600 });
        QCOMPARE(demo.server().requestsTo("POST", u"/api/servers/create"_s).size(), 1);
    }

    void join_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path"); // empty: nothing is sent
        // The code is picked out of the surrounding text, and its upper and lower case are kept.
        QTest::newRow("link") << u"快来 https://example.org/invite/AbC123 玩"_s
                              << u"/api/invites/AbC123"_s;
        // Both "invite" and "invites" are accepted in a link. The code ends at the first character
        // that is not part of it, so "xyz-1" gives "xyz".
        QTest::newRow("invites path stops at the dash")
            << u"https://x/invites/xyz-1"_s << u"/api/invites/xyz"_s;
        QTest::newRow("bare code, trimmed") << u"  Qw3rty  "_s << u"/api/invites/Qw3rty"_s;
        // Text with slashes and dots must not end up in the request path, where it would address
        // another endpoint.
        QTest::newRow("path-like text is refused") << u"../users/@me"_s << QString();
        QTest::newRow("blank") << u"   "_s << QString();
    }
    void join()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        DemoSession demo;
        CreateSpaceState state;
        state.setSession(&demo.state());
        QSignalSpy notices(&state, &CreateSpaceState::notice);
        // Accepts whatever code arrives, so the test depends on the path that was sent and not on
        // invites in the demo data.
        demo.server().route("POST", u"/api/invites/:code"_s,
                            [](const StandinRequest &) { return StandinReply::json({}); });
        demo.server().clearRequests();
        awaitTask(state.joinTask(text));
        const QStringList sent = pathsOf(demo.server().requests()).filter(u"/invites/"_s);
        if (path.isEmpty()) {
            QVERIFY(sent.isEmpty());
            // Refused text gets one notice, blank text none.
            QCOMPARE(notices.size(), text.trimmed().isEmpty() ? 0 : 1);
        } else {
            // Comparing the whole list also rules out a second attempt to join.
            QCOMPARE(sent, QStringList { u"POST "_s + path });
            QVERIFY(notices.isEmpty());
        }
    }
};

QTEST_MAIN(TestCreateSpace)
#include "tst_create_space.moc"
