/*
 * Checks how CategoryWriter orders and chains edits of a space's category list. FakeSpace plays
 * the space: its PATCH route parses the sent list into `stored`, and the reload coroutine copies
 * `stored` into `snapshot`, which the writer reads through its `current` input. Each test seeds
 * both lists, hands save() a transform from removing() or renaming(), awaits the returned task and
 * compares what was sent. The inputs hold a raw pointer to FakeSpace, so it has to outlive the
 * writer and a pending reload.
 */
#include "await_task.h"
#include "standin_server.h"
#include "state/spaces/category_writer.h"
#include "stoat_client_fixture.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <chrono>

using zuvo::CategoryWriter;
using zuvo::StoatCategory;

namespace {

using Categories = QList<StoatCategory>;

StoatCategory category(const char *id, const char *title, QStringList channels = {})
{
    return StoatCategory(StoatCategory::Fields { QString::fromLatin1(id), QString::fromUtf8(title),
                                                 std::move(channels) });
}

QStringList titles(const Categories &categories)
{
    QStringList result;
    for (const StoatCategory &c : categories)
        result.append(c.title());
    return result;
}

// A stand-in server that stores the list it is sent, and a snapshot that
// takes it over only when reloaded (or never, when `staleReload`). `log`
// shows the writes and the reloads in the order they happened.
struct FakeSpace
{
    Categories stored;
    Categories snapshot;
    bool staleReload = false;
    bool refuse = false;
    QList<Categories> sent;
    QStringList log;
    zuvo::testing::StandinServer server;
    std::unique_ptr<zuvo::StoatClient> client;

    FakeSpace()
    {
        if (!server.start())
            qFatal("stand-in server cannot listen");
        server.route("PATCH", QStringLiteral("/api/servers/:id"),
                     [this](const zuvo::testing::StandinRequest &request) {
                         // Logged before the refusal check, so a refused request still counts as a
                         // write, while `sent` and `stored` hold accepted lists alone.
                         log.append(QStringLiteral("write"));
                         if (refuse)
                             return zuvo::testing::StandinReply::error(403, "Forbidden");
                         Categories categories;
                         for (const boost::json::value &row :
                              request.json.at("categories").as_array())
                             categories.append(StoatCategory::fromJson(row.as_object()));
                         sent.append(categories);
                         stored = categories;
                         return zuvo::testing::StandinReply::empty();
                     });
        // Built once the server has started, from the host it reports. Members are destroyed in
        // reverse order, so the client goes before the server it talks to.
        client = zuvo::testing::makeStandinClient(server.host());
    }
};

QCoro::Task<void> reload(FakeSpace *space)
{
    // Suspends before logging, which leaves a gap in which a writer that did not wait for the
    // reload would get its second write into `log` first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    space->log.append(QStringLiteral("reload"));
    if (!space->staleReload)
        space->snapshot = space->stored;
}

CategoryWriter::Inputs inputsFor(FakeSpace *space)
{
    CategoryWriter::Inputs inputs;
    inputs.current = [space](const QString &) -> std::optional<Categories> {
        return space->snapshot;
    };
    // The lambda is not a coroutine itself: reload() copies the pointer into its own frame, so
    // nothing dangles if this closure goes away while the reload sleeps.
    inputs.refresh = [space] {
        return reload(space);
    };
    return inputs;
}

CategoryWriter::Transform removing(const char *id)
{
    return [id = QString::fromLatin1(id)](Categories categories) {
        categories.removeIf([&](const StoatCategory &c) { return c.id() == id; });
        return categories;
    };
}

// Rebuilds the matching category with the new title, keeping its id and channel ids; an id that is
// not in the list leaves the list unchanged.
CategoryWriter::Transform renaming(const char *id, const char *title)
{
    return [id = QString::fromLatin1(id), title = QString::fromUtf8(title)](Categories categories) {
        for (StoatCategory &c : categories) {
            if (c.id() == id)
                c = StoatCategory(StoatCategory::Fields { c.id(), title, c.channelIds() });
        }
        return categories;
    };
}

} // namespace

class TestCategoryWriter : public QObject
{
    Q_OBJECT

private slots:
    // Two edits started together go out one after the other, the second
    // computed from the list the first produced: a deletion is not undone
    // by a rename that started from the older list.
    void backToBackEditsBuildOnEachOther_data()
    {
        QTest::addColumn<bool>("staleReload");
        QTest::newRow("reload shows the write") << false;
        QTest::newRow("reload not caught up") << true;
    }
    void backToBackEditsBuildOnEachOther()
    {
        QFETCH(bool, staleReload);
        FakeSpace space;
        space.snapshot = space.stored
            = { category("a", "甲", { QStringLiteral("c1") }), category("b", "乙") };
        space.staleReload = staleReload;
        CategoryWriter writer(*space.client, inputsFor(&space));

        // Both saves are called before either is awaited. In the stale row the snapshot still
        // reads 甲, 乙 after the first write, so the second can send 乙二 alone only if the writer
        // carries its own result forward.
        auto first = writer.save(QStringLiteral("s"), removing("a"));
        auto second = writer.save(QStringLiteral("s"), renaming("b", "乙二"));
        zuvo::testing::awaitTask(std::move(first));
        zuvo::testing::awaitTask(std::move(second));

        // The second write went out only once the first had been reloaded.
        QCOMPARE(space.log,
                 (QStringList { QStringLiteral("write"), QStringLiteral("reload"),
                                QStringLiteral("write"), QStringLiteral("reload") }));
        QCOMPARE(space.sent.size(), 2);
        QCOMPARE(titles(space.sent[0]), QStringList { QStringLiteral("乙") });
        QCOMPARE(titles(space.sent[1]), QStringList { QStringLiteral("乙二") });
    }

    // A refused write reaches its caller; the next edit starts from the
    // snapshot again.
    void aRefusedWriteFailsItsCaller()
    {
        FakeSpace space;
        space.snapshot = space.stored = { category("a", "甲") };
        CategoryWriter writer(*space.client, inputsFor(&space));
        space.refuse = true;
        QVERIFY(zuvo::testing::failureOf<zuvo::HttpError>(
            writer.save(QStringLiteral("s"), removing("a"))));
        space.refuse = false;
        // The refused removal must leave no trace: had its empty result been kept, the rename
        // would find no "a" and send an empty list instead of 甲二.
        zuvo::testing::awaitTask(writer.save(QStringLiteral("s"), renaming("a", "甲二")));
        QCOMPARE(titles(space.sent.last()), QStringList { QStringLiteral("甲二") });
    }
};

QTEST_GUILESS_MAIN(TestCategoryWriter)
#include "tst_category_writer.moc"
