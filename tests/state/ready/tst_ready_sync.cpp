#include "ready_fixture.h"
#include "state/derived/derived_state.h"
#include "state/ready/ready_sync.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace zuvo;
using zuvo::testing::applyFrame;
using zuvo::testing::jsonObject;
using zuvo::testing::memberListOf;
using zuvo::testing::readyFixture;
namespace json = boost::json;

namespace {

// The comparison is made on text, so the order of the elements and the order of the members inside
// each object count as well as the values.
template<typename List> QByteArray listText(const List &list)
{
    return QByteArray::fromStdString(json::serialize(zuvo::testing::jsonArray(list)));
}

// The derived state with the fixture snapshot, u1 signed in, and the sync
// on a stand-in chat server.
struct SyncSession
{
    // The signed-in id and the snapshot are in place before any sync exists, so the sync finds
    // both when it is built. With false only the id is set and ready() stays empty.
    explicit SyncSession(bool withSnapshot = true)
    {
        state.setSelfId(QStringLiteral("u1"));
        if (withSnapshot)
            state.setReady(ReadySnapshot::fromReadyData(readyFixture()));
    }

    // Kept apart from the constructor so that a test can first set the cache, the selection and
    // the server's answers: building the sync already requests the member list of the current
    // space. The session owns the sync, and a second call would replace it and leave the earlier
    // reference dangling.
    ReadySync &start()
    {
        sync = std::make_unique<ReadySync>(state, server.client.get());
        return *sync;
    }

    // Members are destroyed in reverse order, so the sync goes first, then the server with its
    // client, then the state. The sync is built on the other two and must not outlive them, so it
    // has to stay the last member.
    DerivedState state;
    zuvo::testing::ChatServerFixture server;
    std::unique_ptr<ReadySync> sync;
};

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot named like it. Tests that need a session build their own, so no state passes from
// one to the next.
class TestReadySync : public QObject
{
    Q_OBJECT

private slots:
    // Every pair has a key of its own, also pairs whose ids join to the
    // same text, and the key gives the pair back.
    void memberKeysAreDistinctAndGiveThePairBack()
    {
        // The pairs are chosen to collide when ids are simply joined. With ":" between them, ("a",
        // "b:c") and ("a:b", "c") both give "a:b:c"; with nothing between them, ("ab", ""), ("a",
        // "b") and ("", "ab") all give "ab". The two pairs with a NUL character do the same to a
        // key that uses NUL as its separator.
        const QList<std::pair<QString, QString>> pairs {
            { u"01HZXS00000000000000000001"_qs, u"01HZXU00000000000000000002"_qs },
            { u"a"_qs, u"b:c"_qs },
            { u"a:b"_qs, u"c"_qs },
            { u"ab"_qs, u""_qs },
            { u"a"_qs, u"b"_qs },
            { u""_qs, u"ab"_qs },
            { u""_qs, u""_qs },
            { u"abc"_qs, u""_qs },
            { u"ab"_qs, u"c"_qs },
            { u"空间"_qs, u"b"_qs },
            { u"a"_qs, u"用户"_qs },
            { u"a"_qs, QString(QChar(0)) },
            { u"a"_qs + QChar(0), u""_qs },
            { u"\x7f"_qs, u"\x7f\x7f"_qs },
        };
        QSet<MemberKey> keys;
        for (const auto &[serverId, userId] : pairs) {
            const MemberKey key = ReadySnapshot::memberKey(serverId, userId);
            keys.insert(key);
            QCOMPARE(key.serverId, serverId);
            QCOMPARE(key.userId, userId);
            // Equal ids from texts of their own make an equal key.
            const MemberKey copy { QString(serverId.data(), serverId.size()),
                                   QString(userId.data(), userId.size()) };
            // The constructor taking a pointer and a size copies the characters, so this key
            // shares no storage with the first one and can be equal only by content. Passing the
            // size also keeps a NUL inside the id, where a zero-terminated copy would end early.
            QVERIFY(copy == key);
            // Hashes can be compared only under the same seed. Equal keys with different hashes
            // would be missed by lookups in a QSet or QHash.
            QCOMPARE(qHash(copy, 7), qHash(key, 7));
        }
        // A set drops duplicates, so 14 keys from 14 pairs means that no two pairs gave an equal
        // key.
        QCOMPARE(keys.size(), pairs.size());
    }

    // tests/data/ready/events.json: each event applied to the fixture,
    // whether a snapshot is published, and the lists it changes as they
    // must be afterwards (the others must stay as they were).
    void eachEventKind_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("published");
        QTest::addColumn<QByteArray>("expected");
        QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/ready/events.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const json::value rows
            = json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        for (const json::value &row : rows.as_array()) {
            const json::object &fields = row.as_object();
            // Event and expectation are turned back into text because the columns are byte arrays;
            // eachEventKind() parses them again. at() throws when a row lacks one of the fields,
            // so an incomplete row cannot pass unnoticed.
            QTest::newRow(fields.at("name").as_string().c_str())
                << QByteArray::fromStdString(json::serialize(fields.at("event")))
                << fields.at("published").as_bool()
                << QByteArray::fromStdString(json::serialize(fields.at("expected")));
        }
    }

    void eachEventKind()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, published);
        QFETCH(QByteArray, expected);

        SyncSession session;
        ReadySync &sync = session.start();
        // Taken before the frame is applied, as the measure for the lists that the row does not
        // mention.
        const ReadyData before = session.state.ready()->toReadyData();
        QSignalSpy spy(&session.state, &DerivedState::readyChanged);

        applyFrame(sync, jsonObject(event.constData()));

        // The count is exact: an event that changes the snapshot publishes once, not once per
        // changed list, and an event without effect does not publish at all.
        QCOMPARE(spy.count(), published ? 1 : 0);
        const ReadyData after = session.state.ready()->toReadyData();
        const json::object lists = jsonObject(expected.constData());
        // Takes the list from the row when the row names it and the one from before the event
        // otherwise. A row that expects only "members" therefore also checks that users, servers
        // and channels came through unchanged.
        const auto expectedList = [&](const char *key, const auto &unchanged) {
            return lists.contains(key) ? QByteArray::fromStdString(json::serialize(lists.at(key)))
                                       : listText(unchanged);
        };
        QCOMPARE(listText(after.users), expectedList("users", before.users));
        QCOMPARE(listText(after.servers), expectedList("servers", before.servers));
        QCOMPARE(listText(after.channels), expectedList("channels", before.channels));
        QCOMPARE(listText(after.members), expectedList("members", before.members));
    }

    // Without a snapshot nothing happens, the user cache included.
    void eventsWithoutSnapshotChangeNothing()
    {
        SyncSession session(false);
        UserMap cache;
        cache.insert(QStringLiteral("u7"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u7","online":false})")));
        // The user is cached as offline, so the Presence frame below has something to change. With
        // a snapshot present, such a frame does write to the cache, as
        // presenceOfCachedUserUpdatesTheCache() shows.
        session.state.setUserCache(cache);
        ReadySync &sync = session.start();
        QSignalSpy ready(&session.state, &DerivedState::readyChanged);
        QSignalSpy users(&session.state, &DerivedState::userCacheChanged);
        applyFrame(sync, jsonObject(R"({"type":"Presence","id":"u7","online":true})"));
        applyFrame(sync, jsonObject(R"({"type":"ServerDelete","id":"s1"})"));
        QCOMPARE(ready.count(), 0);
        QCOMPARE(users.count(), 0);
        QVERIFY(!session.state.ready());
    }

    // One presence change rewrites one user; the other lists are the
    // previous snapshot's own.
    void presenceSharesTheOtherLists()
    {
        SyncSession session;
        ReadySync &sync = session.start();
        // A copy, because the event replaces the snapshot held by the state. The copy keeps the
        // old lists alive so that they can be set against the new ones.
        const ReadySnapshot before = *session.state.ready();
        applyFrame(sync, jsonObject(R"({"type":"Presence","id":"u2","online":true})"));
        const ReadySnapshot &after = *session.state.ready();
        // A list that was copied without need would still have equal content and pass
        // eachEventKind(); only the check for sharing notices it.
        QVERIFY(after.servers().isSharedWith(before.servers()));
        QVERIFY(after.channels().isSharedWith(before.channels()));
        QVERIFY(after.members().isSharedWith(before.members()));
        QVERIFY(!after.users().isSharedWith(before.users()));
        // The user list itself is new, but the entry of u1 in it still matches the one from
        // before.
        QVERIFY(before.user(QStringLiteral("u1")) == after.user(QStringLiteral("u1")));
        QCOMPARE(before.user(QStringLiteral("u2"))->at("online"),
                 json::value(false)); // the old one is untouched
    }

    // An object taken out of a snapshot lives on after every snapshot that
    // held it is gone, whichever thread lets it go last.
    void objectsOutliveTheirSnapshots()
    {
        // Declared outside the block so that it outlives both snapshots made there.
        JsonObjectPtr kept;
        {
            const ReadySnapshot snapshot = ReadySnapshot::fromReadyData(readyFixture());
            kept = *snapshot.users().find(QStringLiteral("u2"));
            ReadySnapshot edited = snapshot;
            // The removal is done on a copy: "edited" loses u2 while "snapshot" still has it. Both
            // are destroyed at the closing brace, and the object has to stay readable through
            // "kept" alone.
            QVERIFY(edited.removeUser(QStringLiteral("u2")));
        }
        QCOMPARE(kept->at("_id"), json::value("u2"));
        // The pointer is moved into the lambda, so the release happens on the other thread and
        // nothing is left to release here. The lambda is mutable because reset() changes its
        // captured pointer, and join() makes the test wait for that release.
        std::thread([object = std::move(kept)]() mutable { object.reset(); }).join();
    }

    void presenceOfCachedUserUpdatesTheCache()
    {
        SyncSession session;
        UserMap cache;
        cache.insert(QStringLiteral("u7"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u7","username":"gone"})")));
        session.state.setUserCache(cache);
        ReadySync &sync = session.start();
        QSignalSpy ready(&session.state, &DerivedState::readyChanged);
        QSignalSpy users(&session.state, &DerivedState::userCacheChanged);
        QSignalSpy all(&session.state, &DerivedState::allUsersChanged);

        // The fixture's snapshot has no u7, so the change goes to the cache: userCacheChanged and
        // allUsersChanged each fire once, while readyChanged stays at 0.
        applyFrame(sync, jsonObject(R"({"type":"Presence","id":"u7","online":true})"));
        QCOMPARE(ready.count(), 0);
        QCOMPARE(users.count(), 1);
        QCOMPARE(all.count(), 1);
        QVERIFY(session.state.userCache().value(QStringLiteral("u7")).online());
        QVERIFY(session.state.allUsers().value(QStringLiteral("u7")).online());
        // Presence touches the online state only; the rest of the cached record, here the
        // username, has to survive the rewrite.
        QCOMPARE(session.state.userCache().value(QStringLiteral("u7")).username(),
                 QStringLiteral("gone"));

        // The same frame once more brings no new value, so the cache is not written and the count
        // stays at 1.
        applyFrame(sync, jsonObject(R"({"type":"Presence","id":"u7","online":true})"));
        QCOMPARE(users.count(), 1);
    }

    // A joining user that nobody knows is fetched into the cache; a known
    // one is not fetched.
    void joinFetchesUnknownUsers()
    {
        SyncSession session;
        session.server.users.insert(QStringLiteral("u8"),
                                    jsonObject(R"({"_id":"u8","username":"newbie"})"));
        ReadySync &sync = session.start();
        // u8 is in neither the snapshot nor the cache, so this join starts a fetch. The next one
        // names u2, which the snapshot already holds.
        applyFrame(sync, jsonObject(R"({"type":"ServerMemberJoin","id":"s1","user":"u8"})"));
        applyFrame(sync, jsonObject(R"({"type":"ServerMemberJoin","id":"s2","user":"u2"})"));
        // The member is there as soon as the frame is applied, whereas the user's record has to
        // come from the server and is awaited below.
        QVERIFY(session.state.ready()->member(QStringLiteral("s1"), QStringLiteral("u8")));
        QTRY_COMPARE(session.state.allUsers().value(QStringLiteral("u8")).username(),
                     QStringLiteral("newbie"));
        // Both joins have been handled by now, so a list holding just u8 shows that u2 was not
        // requested.
        QCOMPARE(session.server.userRequests, QStringList { QStringLiteral("u8") });
        QVERIFY(session.state.userCache().contains(QStringLiteral("u8")));
    }

    // A role's permission text is decimal whatever its leading digits, and
    // what cannot be read grants nothing instead of breaking the event.
    void rolePermissionTextsAreDecimal_data()
    {
        // The values carry their JSON quotes, because the test splices them into a frame as they
        // stand.
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QString>("expected");
        // Read as octal, "010" would give 8, and "09" in the next row would not be a number at
        // all.
        QTest::newRow("leading zero") << QByteArray(R"("010")") << "10";
        QTest::newRow("leading zero then 9") << QByteArray(R"("09")") << "9";
        QTest::newRow("not a number") << QByteArray(R"("9x")") << "0";
        // 1001 sevens are all digits, so the 0 expected here comes from the length alone.
        QTest::newRow("too long") << "\"" + QByteArray(1001, '7') + "\""
                                  << "0";
    }

    void rolePermissionTextsAreDecimal()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(QString, expected);
        SyncSession session;
        ReadySync &sync = session.start();
        const QString space = QStringLiteral("s2");
        // Nothing is known about the user's permissions in s2 yet, so the known() further down is
        // the work of the frames in between.
        QVERIFY(!session.state.serverPermissions(space).known());

        // Builds up a case in which the bits come from the tested role. The defaults of s2 are set
        // to 0 and r9 starts out with "0"; u1 is then given r9, and the last frame puts the text
        // under test into it. For "010" the result is therefore 10.
        applyFrame(sync, jsonObject(R"({"type":"ServerUpdate","id":"s2","data":{
            "default_permissions":0,"roles":{"r9":{"name":"Odd","permissions":"0"}}}})"));
        applyFrame(sync, jsonObject(R"({"type":"ServerMemberUpdate",
            "id":{"server":"s2","user":"u1"},"data":{"roles":["r9"]}})"));
        applyFrame(
            sync,
            jsonObject(
                R"({"type":"ServerRoleUpdate","id":"s2","roleId":"r9","data":{"permissions":)"
                + permissions + "}}"));

        // Has to hold for the unreadable texts too: the event is applied and the role grants
        // nothing, rather than the event being dropped.
        QVERIFY(session.state.serverPermissions(space).known());
        QCOMPARE(session.state.serverPermissions(space).bits().toDecimal(), expected);
    }

    // Whatever fails while an event is applied stays inside the sync: it is
    // logged for the event link and the next event is applied.
    void failingEventIsLoggedAndSkipped()
    {
        SyncSession session;
        ReadySync &sync = session.start();
        bool fail = true;
        // The listener runs directly inside the emission, so its exception rises into the sync
        // while it is still busy with the event. The flag is captured by reference so that the
        // test can stop the throwing before the second frame.
        connect(&session.state, &DerivedState::readyChanged, &session.state, [&fail] {
            if (fail)
                throw std::runtime_error("listener broke");
        });
        // Has to be registered before the message is logged. QtTest fails the test when no message
        // matches the pattern, so this line is also the check that the failure was logged.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^\\[WS\\] .*listener broke")));
        applyFrame(sync, jsonObject(R"({"type":"ServerUpdate","id":"s1","data":{"name":"A"}})"));

        fail = false;
        applyFrame(sync, jsonObject(R"({"type":"ServerUpdate","id":"s1","data":{"name":"B"}})"));
        // The name "B" can come from the second frame only, which shows that the sync kept working
        // after the failure.
        QCOMPARE(session.state.servers().value(QStringLiteral("s1")).name(), QStringLiteral("B"));
    }

    // Building the sync fetches the first space (nothing selected); the
    // answer's new members are appended, known ones and those without an
    // object "_id" skipped, and all its users go to the cache unless there.
    void memberListOfTheCurrentSpaceIsMerged()
    {
        SyncSession session;
        // Of the four entries only the third is added. The first names u2, who is already a member
        // of s1; the second has a text as its "_id"; the fourth repeats u5, so the earlier record
        // with "roles" is the one kept.
        session.server.memberLists.insert(
            QStringLiteral("s1"),
            memberListOf(
                R"([{"_id":{"server":"s1","user":"u2"},"nickname":"other"},{"_id":"s1:u5"},)"
                R"({"_id":{"server":"s1","user":"u5"},"roles":[]},{"_id":{"server":"s1","user":"u5"}}])",
                R"([{"_id":"u2","username":"alice"},{"_id":"u5","username":"eve"}])"));
        session.start();
        // Checked before the answer can arrive: a space counts as hydrated from the moment it is
        // requested, which keeps a further trigger from asking for it twice.
        QCOMPARE(session.sync->hydrated(), QSet<QString> { QStringLiteral("s1") });
        QTRY_VERIFY(session.state.ready()->member(QStringLiteral("s1"), QStringLiteral("u5")));

        const ReadyData data = session.state.ready()->toReadyData();
        // Four members from the fixture plus u5.
        QCOMPARE(data.members.size(), 5);
        QCOMPARE(data.members.last(),
                 jsonObject(R"({"_id":{"server":"s1","user":"u5"},"roles":[]})"));
        // Index 1 is u2 in s1. The nickname "other" from the answer must not have reached the
        // existing record.
        QCOMPARE(data.members.at(1), readyFixture().members.at(1));
        // u2 is cached although the snapshot holds that user too; only an entry already in the
        // cache keeps an answered user out.
        QCOMPARE(session.state.userCache().keys(),
                 (QStringList { QStringLiteral("u2"), QStringLiteral("u5") }));
        QCOMPARE(
            session.state.serverMemberIds(QStringLiteral("s1")),
            (QStringList { QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u5") }));
        QCOMPARE(session.server.memberListRequests, QStringList { QStringLiteral("s1") });
        QCOMPARE(session.sync->hydrated(), QSet<QString> { QStringLiteral("s1") });
    }

    void selectionDecidesWhichSpaceIsFetched()
    {
        SyncSession session;
        // Selected before the sync is built, so the first fetch goes to s2 instead of the first
        // space.
        session.state.setSelectedServerId(QStringLiteral("s2"));
        session.server.memberLists.insert(
            QStringLiteral("s2"), memberListOf(R"([{"_id":{"server":"s2","user":"u2"}}])", "[]"));
        ReadySync &sync = session.start();
        QTRY_COMPARE(session.server.memberListRequests, QStringList { QStringLiteral("s2") });
        QTRY_VERIFY(session.state.ready()->member(QStringLiteral("s2"), QStringLiteral("u2")));

        // The same space again: no second fetch.
        session.state.setSelectedServerId(std::nullopt);
        session.state.setSelectedServerId(QStringLiteral("s2"));
        // A channel selects its space.
        session.state.setSelectedChannelId(QStringLiteral("c1"));
        // The list is compared as a whole: s2 was selected twice but appears in it once.
        QTRY_COMPARE(session.server.memberListRequests,
                     (QStringList { QStringLiteral("s2"), QStringLiteral("s1") }));
        // A DM has no space.
        session.state.setSelectedChannelId(QStringLiteral("d1"));
        QCOMPARE(session.server.memberListRequests.size(), 2);
        QVERIFY(sync.hydrated().contains(QStringLiteral("s1")));
    }

    // A fresh Ready without the other members of a fetched space forgets
    // it; the current one is fetched again at once, another one only when
    // it becomes current.
    void freshReadyWithoutMembersFetchesAgain()
    {
        SyncSession session;
        session.state.setSelectedServerId(QStringLiteral("s1"));
        session.server.memberLists.insert(
            QStringLiteral("s2"), memberListOf(R"([{"_id":{"server":"s2","user":"u5"}}])", "[]"));
        session.start();
        session.state.setSelectedServerId(QStringLiteral("s2"));
        QTRY_VERIFY(session.state.ready()->member(QStringLiteral("s2"), QStringLiteral("u5")));
        // Makes s1 current again, so that s2 is a fetched space nobody is looking at when the
        // fresh snapshot comes in.
        session.state.setSelectedServerId(QStringLiteral("s1"));
        QTRY_COMPARE(session.server.memberListRequests,
                     (QStringList { QStringLiteral("s1"), QStringLiteral("s2") }));

        // s1 keeps u2 and stays fetched; s2 has only the user left.
        ReadyData fresh = readyFixture();
        const QList<ReadyMember> members = fresh.members; // s1:u1, s1:u2, s2:u1, s2:u3
        // Keeps u1 and u2 in s1 but only u1 in s2; u3 and the fetched u5 are gone from there.
        // Since u1 is the signed-in user, s2 has no other member left.
        fresh.members = { members.at(0), members.at(1), members.at(2) };
        session.state.setReady(ReadySnapshot::fromReadyData(fresh));
        QCOMPARE(session.sync->hydrated(), QSet<QString> { QStringLiteral("s1") });
        // s2 has been forgotten but is not current, so no request follows and the count stays at
        // 2.
        QCOMPARE(session.server.memberListRequests.size(), 2);

        // s1 loses its other member: fetched again at once.
        fresh.members = { members.at(0), members.at(2) };
        // Now s1 is left with u1 alone, and as the current space it is requested a third time
        // without any change of selection.
        session.state.setReady(ReadySnapshot::fromReadyData(fresh));
        QTRY_COMPARE(session.server.memberListRequests.size(), 3);
        QCOMPARE(session.server.memberListRequests.last(), QStringLiteral("s1"));

        // s2 was forgotten two snapshots ago, so becoming current is enough to have it fetched
        // again.
        session.state.setSelectedServerId(QStringLiteral("s2"));
        QTRY_COMPARE(session.server.memberListRequests.last(), QStringLiteral("s2"));

        // Sign-out forgets everything.
        session.state.setReady(std::nullopt);
        QVERIFY(session.sync->hydrated().isEmpty());
    }

    void failedFetchIsRetriedOnTheNextTrigger()
    {
        SyncSession session;
        session.server.failMemberLists = true;
        session.start();
        // The space is marked while its request is under way, so an empty set here means that the
        // failure has arrived and taken the mark back.
        QTRY_VERIFY(session.sync->hydrated().isEmpty());
        session.server.failMemberLists = false;
        session.server.memberLists.insert(
            QStringLiteral("s1"), memberListOf(R"([{"_id":{"server":"s1","user":"u5"}}])", "[]"));
        // This selection is the trigger. The sync had already taken s1 as the current space, but
        // with the mark gone it requests it again.
        session.state.setSelectedServerId(QStringLiteral("s1"));
        QTRY_VERIFY(session.state.ready()->member(QStringLiteral("s1"), QStringLiteral("u5")));
        // The failed request and its repeat.
        QCOMPARE(session.server.memberListRequests.size(), 2);
    }

    // The answer merges into the snapshot current when it arrives: events
    // applied meanwhile stay. A space deleted meanwhile is forgotten.
    void memberListMergesIntoTheCurrentSnapshot()
    {
        SyncSession session;
        session.server.memberLists.insert(
            QStringLiteral("s1"), memberListOf(R"([{"_id":{"server":"s1","user":"u5"}}])", "[]"));
        session.server.memberLists.insert(
            QStringLiteral("s2"), memberListOf(R"([{"_id":{"server":"s2","user":"u5"}}])", "[]"));
        ReadySync &sync = session.start();
        // Lands between the request for s1, made when the sync was built, and its answer.
        applyFrame(sync,
                   jsonObject(R"({"type":"ChannelUpdate","id":"c1","data":{"name":"lobby"}})"));
        // The selection starts the fetch for s2, and the next frame deletes that space while the
        // answer is still on its way.
        session.state.setSelectedServerId(QStringLiteral("s2"));
        applyFrame(sync, jsonObject(R"({"type":"ServerDelete","id":"s2"})"));
        QTRY_VERIFY(session.state.ready()->member(QStringLiteral("s1"), QStringLiteral("u5")));
        // A merge into the snapshot from the time of the request would bring the old channel name
        // back.
        QCOMPARE(session.state.channels().value(QStringLiteral("c1")).name(),
                 QStringLiteral("lobby"));
        QTRY_VERIFY(!sync.hydrated().contains(QStringLiteral("s2")));
        QVERIFY(!session.state.ready()->member(QStringLiteral("s2"), QStringLiteral("u5")));
    }
};

// No GUI is needed, but there is still an application object, whose event loop the awaited answers
// depend on.
QTEST_GUILESS_MAIN(TestReadySync)
#include "tst_ready_sync.moc"
