#include "ready_fixture.h"
#include "standin_server.h"
#include "state/derived/derived_state.h"
#include "state/derived/embed_provider.h"
#include "state/derived/member_display.h"
#include "state/ready/ready_sync.h"
#include "stoat_client_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace zuvo;
using zuvo::testing::applyFrame;
using zuvo::testing::jsonObject;
using zuvo::testing::readyFixture;
namespace json = boost::json;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The fixture with the given users, spaces, channels and members put in
// place of its own lists ("" keeps a list).
ReadySnapshot snapshotWith(const char *users, const char *servers = "", const char *channels = "",
                           const char *members = "")
{
    ReadyData data = readyFixture();
    // An empty text and "[]" differ: the first leaves the fixture's list in place, the second
    // empties it. The lambda is generic because the lists may differ in type. Malformed JSON, or a
    // value of the wrong kind, throws and fails the test.
    const auto replace = [](auto &list, const char *text) {
        if (!*text)
            return;
        list.clear();
        const json::value parsed = json::parse(text);
        for (const json::value &value : parsed.as_array())
            list.append(value.as_object());
    };
    replace(data.users, users);
    replace(data.servers, servers);
    replace(data.channels, channels);
    replace(data.members, members);
    return ReadySnapshot::fromReadyData(data);
}

// The fixture signed in as u1 unless told otherwise. In the fixture u1 owns s1, which decides what
// the permission tests expect.
std::unique_ptr<DerivedState> signedInState(const char *selfId = "u1")
{
    auto state = std::make_unique<DerivedState>();
    state->setSelfId(s(selfId));
    state->setReady(ReadySnapshot::fromReadyData(readyFixture()));
    return state;
}

// Keeps the order of the channels, so a comparison with this list checks their order too.
QStringList idsOf(const QList<StoatChannel> &channels)
{
    QStringList ids;
    for (const StoatChannel &channel : channels)
        ids.append(channel.id());
    return ids;
}

} // namespace

class TestDerivedState : public QObject
{
    Q_OBJECT

private slots:
    void emptyWithoutSnapshot()
    {
        DerivedState state;
        // A user id alone is not enough: until a snapshot is set, the maps stay empty.
        state.setSelfId(s("u1"));
        QVERIFY(!state.ready());
        QVERIFY(state.users().isEmpty());
        QVERIFY(state.channels().isEmpty());
        QVERIFY(state.servers().isEmpty());
        QVERIFY(state.members().isEmpty());
        QVERIFY(state.serverChannels(s("s1")).isEmpty());
        // Unknown is a value of its own, different from known permissions with no bit set.
        QCOMPARE(state.serverPermissions(s("s1")), ChannelPermissionSet::unknown());
        QCOMPARE(state.channelPermissions(s("c1")), ChannelPermissionSet::unknown());
    }

    // An id sent twice keeps the place of its first object and the values
    // of its last, in every keyed map.
    void keyedMapsKeepFirstPlaceAndLastValue()
    {
        DerivedState state;
        state.setReady(snapshotWith(
            R"([{"_id":"a","username":"first"},{"_id":"b"},{"_id":"a","username":"last"}])", "",
            R"([{"_id":"c1","name":"x"},{"_id":"c2"},{"_id":"c1","name":"y"}])",
            R"([{"_id":{"server":"s1","user":"a"},"nickname":"n1"},{"_id":{"server":"s1","user":"b"}},)"
            R"({"_id":{"server":"s1","user":"a"},"nickname":"n2"}])"));
        // User "a" comes first and third in the frame: it keeps the first place, but its name is
        // "last".
        QCOMPARE(state.users().keys(), (QStringList { s("a"), s("b") }));
        QCOMPARE(state.users().value(s("a")).username(), s("last"));
        QCOMPARE(state.channels().keys(), (QStringList { s("c1"), s("c2") }));
        QCOMPARE(state.channels().value(s("c1")).name(), s("y"));
        // Members follow the same rule with a pair as their key: (s1, a) stays ahead of (s1, b)
        // and takes the nickname n2 from its second object.
        QCOMPARE(state.members().keys(),
                 (QList<MemberKey> { ReadySnapshot::memberKey(s("s1"), s("a")),
                                     ReadySnapshot::memberKey(s("s1"), s("b")) }));
        QCOMPARE(state.members().value(ReadySnapshot::memberKey(s("s1"), s("a"))).nickname(),
                 std::optional<QString>(s("n2")));
        // The empty text passed for the spaces kept the fixture's own, which are two, with s1
        // first.
        QCOMPARE(state.spaceList().size(), 2);
        QCOMPARE(state.spaceList().at(0).id(), s("s1"));
    }

    // Ids may hold ":": space "a:b" with user "c" and space "a" with user
    // "b:c" are two members, each with their own roles.
    void membersAreKeyedByThePairOfIds()
    {
        // Joined with ":", both pairs would give the key "a:b:c", and one member would overwrite
        // the other.
        auto state = std::make_unique<DerivedState>();
        state->setSelfId(s("b:c"));
        state->setReady(snapshotWith(
            "",
            R"([{"_id":"a:b","owner":"o","default_permissions":0,"roles":{"r":{"permissions":8}}},)"
            R"({"_id":"a","owner":"o","default_permissions":0,"roles":{"r":{"permissions":8}}}])",
            "[]",
            R"([{"_id":{"server":"a:b","user":"c"},"roles":["r"]},)"
            R"({"_id":{"server":"a","user":"b:c"},"roles":[]}])"));
        QCOMPARE(state->members().size(), 2);
        QCOMPARE(state->members().value(ReadySnapshot::memberKey(s("a"), s("b:c"))).roles(),
                 QStringList());
        // The user b:c has no role in "a", so the default 0 stands. Taking the roles of the other
        // pair would give 8.
        QCOMPARE(state->serverPermissions(s("a")).bits().toDecimal(), s("0"));

        // A change to another user's membership of "a:b" leaves the own
        // permissions in "a" alone.
        PermissionsEntry *own = state->serverPermissionsEntry(s("a"));
        // The entry is asked for and watched before the frame arrives; a spy made later would miss
        // the signal.
        QSignalSpy spy(own, &PermissionsEntry::changed);
        ReadySync sync(*state, nullptr);
        applyFrame(
            sync,
            jsonObject(
                R"({"type":"ServerMemberUpdate","id":{"server":"a:b","user":"c"},"data":{"roles":[]}})"));
        // The event did reach its member, whose role r is gone, so the silence of the spy below is
        // not that of an ignored frame.
        QCOMPARE(state->members().value(ReadySnapshot::memberKey(s("a:b"), s("c"))).roles(),
                 QStringList());
        QCOMPARE(state->members().value(ReadySnapshot::memberKey(s("a"), s("b:c"))).roles(),
                 QStringList());
        QCOMPARE(spy.count(), 0);
    }

    // A frame's repeated ids are read into one text each: a space and its
    // roles in all of its members. Ids that are not texts read as before.
    void repeatedIdsShareOneText()
    {
        DerivedState state;
        // The last two members hold values that are not texts: the role 5 reads as "5" and the
        // space 7 as "7".
        state.setReady(snapshotWith(R"([{"_id":"u1"},{"_id":"u2"}])", "", "",
                                    R"([{"_id":{"server":"s1","user":"u1"},"roles":["r1"]},)"
                                    R"({"_id":{"server":"s2","user":"u1"},"roles":["r2"]},)"
                                    R"({"_id":{"server":"s1","user":"u2"},"roles":["r2","r1",5]},)"
                                    R"({"_id":{"server":7,"user":"u2"}}])"));
        // Looks a member up by the pair and hands it back by value; a pair that is missing would
        // give a default member.
        const auto member = [&](const char *server, const char *user) {
            return state.members().value(ReadySnapshot::memberKey(s(server), s(user)));
        };
        const StoatMember first = member("s1", "u1");
        const StoatMember other = member("s2", "u1");
        const StoatMember third = member("s1", "u2");
        // constData() gives addresses, so these lines check for one shared buffer and not merely
        // for equal text. Space s1 is shared by the first and third member.
        QCOMPARE(third.serverId().constData(), first.serverId().constData());
        // The third member lists r2 before r1, so its first role shares the buffer of the second
        // member and its second role that of the first.
        QCOMPARE(third.roles().at(0).constData(), other.roles().at(0).constData());
        QCOMPARE(third.roles().at(1).constData(), first.roles().at(0).constData());
        QCOMPARE(third.roles(), (QStringList { s("r2"), s("r1"), s("5") }));
        QCOMPARE(member("7", "u2").serverId(), s("7"));
    }

    // An object that did not read and reads after an event takes its place
    // in the snapshot's order, not the last one.
    void rereadObjectKeepsTheSnapshotOrder()
    {
        DerivedState state;
        state.setReady(snapshotWith("",
                                    R"([{"_id":"s1","owner":"o","name":"one"},)"
                                    R"({"_id":"s2","owner":"o","name":7},)"
                                    R"({"_id":"s3","owner":"o","name":"three"}])"));
        // The name 7 is not a text, so s2 does not read and is left out of the map; s1 and s3 are
        // not affected.
        QCOMPARE(state.servers().keys(), (QStringList { s("s1"), s("s3") }));
        ReadySync sync(state, nullptr);
        // The update replaces the unreadable name, after which the whole object reads and s2
        // appears between its neighbours.
        applyFrame(sync, jsonObject(R"({"type":"ServerUpdate","id":"s2","data":{"name":"two"}})"));
        QCOMPARE(state.servers().keys(), (QStringList { s("s1"), s("s2"), s("s3") }));

        // New objects still go last, in the order they came.
        applyFrame(sync,
                   jsonObject(R"({"type":"ServerCreate","server":{"_id":"s4","owner":"o"}})"));
        QCOMPARE(state.servers().keys(), (QStringList { s("s1"), s("s2"), s("s3"), s("s4") }));
    }

    // The cache first, the snapshot's users over it: a user in both is
    // listed once, at the cache's place, with the snapshot's data.
    void allUsersJoinsCacheAndSnapshot()
    {
        // The fixture's users are u1, u2 and u3. With u9 and u2 in the cache the joined order is
        // u9, u2, u1, u3, and u2 shows the snapshot's name "alice".
        auto state = signedInState();
        QSignalSpy all(state.get(), &DerivedState::allUsersChanged);
        UserMap cache;
        cache.insert(s("u9"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u9","username":"cached"})")));
        cache.insert(s("u2"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u2","username":"stale"})")));
        state->setUserCache(cache);
        QCOMPARE(all.count(), 1);
        QCOMPARE(state->allUsers().keys(), (QStringList { s("u9"), s("u2"), s("u1"), s("u3") }));
        QCOMPARE(state->allUsers().value(s("u2")).username(), s("alice"));

        // Replacing a cached user the snapshot also holds changes nothing
        // that is shown.
        cache.insert(s("u2"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u2","username":"staler"})")));
        // "staler" is hidden behind the snapshot's "alice", so the count stays at 1. The change to
        // u9 below is visible and raises it to 2.
        state->setUserCache(cache);
        QCOMPARE(all.count(), 1);
        cache.insert(s("u9"),
                     StoatUser::fromJson(jsonObject(R"({"_id":"u9","username":"renamed"})")));
        state->setUserCache(cache);
        QCOMPARE(all.count(), 2);
        QCOMPARE(state->allUsers().value(s("u9")).username(), s("renamed"));

        // Signed out: the cache stays.
        state->setReady(std::nullopt);
        QCOMPARE(state->allUsers().keys(), (QStringList { s("u9"), s("u2") }));
        QCOMPARE(state->allUsers().value(s("u2")).username(), s("staler"));
    }

    void serverChannelsFollowTheSpaceOrder()
    {
        DerivedState state;
        state.setReady(snapshotWith("", R"([{"_id":"s1","channels":["c2","c7","c1"]}])"));
        // The space's own list decides the order, so c2 comes before c1. The id c7 has no channel
        // object and is passed over.
        QCOMPARE(idsOf(state.serverChannels(s("s1"))), (QStringList { s("c2"), s("c1") }));
        // An unknown space gives an empty list, not an error.
        QVERIFY(state.serverChannels(s("s7")).isEmpty());
    }

    // Members of the space in member order, then the owner once; an empty
    // owner never.
    void memberIdsIncludeTheOwner()
    {
        DerivedState state;
        state.setReady(snapshotWith(
            "", R"([{"_id":"s1","owner":"u9"},{"_id":"s2","owner":""},{"_id":"s3","owner":"u2"}])",
            "",
            R"([{"_id":{"server":"s1","user":"u2"}},{"_id":{"server":"s2","user":"u3"}},)"
            R"({"_id":{"server":"s1","user":"u1"}},{"_id":{"server":"s3","user":"u2"}}])"));
        // Space s1 has the members u2 and u1 in the order of the frame, though one of s2 stands
        // between them; the owner u9 has no member record and is added last.
        QCOMPARE(state.serverMemberIds(s("s1")), (QStringList { s("u2"), s("u1"), s("u9") }));
        QCOMPARE(state.serverMemberIds(s("s2")), QStringList { s("u3") });
        // The owner u2 is already a member of s3, so the id is not added again.
        QCOMPARE(state.serverMemberIds(s("s3")), QStringList { s("u2") });
        QVERIFY(state.serverMemberIds(s("s7")).isEmpty());
    }

    void permissionFamilies_data()
    {
        QTest::addColumn<QString>("self");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("channelId");
        // Says whether the channel's permissions are known. The space's have no such column: the
        // test works that out from the space and the user.
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("spaceBits");
        QTest::addColumn<QString>("channelBits");

        // s1: default 1 (bit 0), role r1 grants 4 (bit 2), c1 denies bit 0
        // to everyone and r1 allows bit 22 (4194304) there. Owner u9, whom
        // no override takes a bit from.
        QTest::newRow("owner") << s("u9") << s("s1") << s("c1") << true << s("9007199254740991")
                               << s("9007199254740991");
        // In the space: default 1 plus role 4 gives 5. In c1: 5 without bit 0 is 4, and the role's
        // 4194304 added to it gives 4194308.
        QTest::newRow("member with role")
            << s("u2") << s("s1") << s("c1") << true << s("5") << s("4194308");
        // The timeout lies far in the future, so it is in force, and the numbers are still those
        // of the row above.
        QTest::newRow("timed-out member keeps role bits")
            << s("u3") << s("s1") << s("c1") << true << s("5") << s("4194308");
        // The default 1 is all this member has, and c1 denies it: the result is 0, but known.
        QTest::newRow("member without roles")
            << s("u4") << s("s1") << s("c1") << true << s("1") << s("0");
        // A user without a member record still gets the space's default. Channel c2 has no
        // overrides, so the 1 passes through unchanged.
        QTest::newRow("no member record")
            << s("u5") << s("s1") << s("c2") << true << s("1") << s("1");
        // A direct message belongs to no space, so its channel permissions are unknown; the "0" in
        // the last column is not compared.
        QTest::newRow("DM") << s("u2") << s("s1") << s("d1") << false << s("5") << s("0");
        QTest::newRow("unknown space and channel")
            << s("u2") << s("s7") << s("c7") << false << s("0") << s("0");
        // Channel c9 exists but names the space s9, which the snapshot does not hold, so nothing
        // can be worked out for it.
        QTest::newRow("channel of unknown space")
            << s("u2") << s("s1") << s("c9") << false << s("5") << s("0");
        QTest::newRow("no user") << QString() << s("s1") << s("c1") << false << s("0") << s("0");
    }

    void permissionFamilies()
    {
        QFETCH(QString, self);
        QFETCH(QString, serverId);
        QFETCH(QString, channelId);
        QFETCH(bool, known);
        QFETCH(QString, spaceBits);
        QFETCH(QString, channelBits);

        DerivedState state;
        // The empty text in the table stands for no signed-in user, which is passed as nullopt and
        // not as an empty id.
        state.setSelfId(self.isEmpty() ? std::nullopt : std::optional<QString>(self));
        state.setReady(snapshotWith(
            "",
            R"([{"_id":"s1","owner":"u9","channels":["c1","c2"],"default_permissions":1,)"
            R"("roles":{"r1":{"name":"Mod","permissions":4,"rank":1}}}])",
            R"([{"_id":"c1","server":"s1","default_permissions":{"a":0,"d":1},"role_permissions":{"r1":{"a":4194304,"d":0}}},)"
            R"({"_id":"c2","server":"s1"},{"_id":"c9","server":"s9"},{"_id":"d1","channel_type":"DirectMessage","recipients":["u1","u2"]}])",
            R"([{"_id":{"server":"s1","user":"u2"},"roles":["r1"]},{"_id":{"server":"s1","user":"u3"},"roles":["r1"],"timeout":"2999-01-01T00:00:00Z"},)"
            R"({"_id":{"server":"s1","user":"u4"}}])"));

        const ChannelPermissionSet inSpace = state.serverPermissions(serverId);
        const ChannelPermissionSet inChannel = state.channelPermissions(channelId);
        // Space permissions are known when the space is in the snapshot and somebody is signed in.
        // In the other rows the column's "0" is ignored and the value must be unknown.
        if (serverId == s("s1") && !self.isEmpty()) {
            QVERIFY(inSpace.known());
            QCOMPARE(inSpace.bits().toDecimal(), spaceBits);
        } else {
            QCOMPARE(inSpace, ChannelPermissionSet::unknown());
        }
        QCOMPARE(inChannel.known(), known);
        if (known)
            QCOMPARE(inChannel.bits().toDecimal(), channelBits);
        else
            QCOMPARE(inChannel, ChannelPermissionSet::unknown());
    }

    // Each family entry tells only of its own changes, after the whole
    // state is current.
    void entriesChangeOnlyWithTheirValue()
    {
        auto state = signedInState();
        // Declared after the state it refers to, so it is destroyed first.
        ReadySync sync(*state, nullptr);
        ServerChannelsEntry *s1Channels = state->serverChannelsEntry(s("s1"));
        ServerChannelsEntry *s2Channels = state->serverChannelsEntry(s("s2"));
        PermissionsEntry *c1 = state->channelPermissionsEntry(s("c1"));
        PermissionsEntry *c3 = state->channelPermissionsEntry(s("c3"));
        MemberIdsEntry *s1Members = state->serverMemberIdsEntry(s("s1"));
        QSignalSpy s1Spy(s1Channels, &ServerChannelsEntry::changed);
        QSignalSpy s2Spy(s2Channels, &ServerChannelsEntry::changed);
        QSignalSpy c1Spy(c1, &PermissionsEntry::changed);
        QSignalSpy c3Spy(c3, &PermissionsEntry::changed);
        QSignalSpy membersSpy(s1Members, &MemberIdsEntry::changed);
        QSignalSpy channelsSpy(state.get(), &DerivedState::channelsChanged);
        QSignalSpy membersMapSpy(state.get(), &DerivedState::membersChanged);

        // Seen from any signal, the state is already the new one.
        QString nameSeen;
        // Reads the channel map from inside an entry's signal. If the entry reported before the
        // map was replaced, the old name would be caught here.
        connect(s1Channels, &ServerChannelsEntry::changed, this,
                [&] { nameSeen = state->channels().value(s("c1")).name(); });

        // Presence touches just the user, so the channels, permissions and member ids all stay
        // silent.
        applyFrame(sync, jsonObject(R"({"type":"Presence","id":"u2","online":true})"));
        QCOMPARE(channelsSpy.count(), 0);
        QCOMPARE(s1Spy.count() + s2Spy.count() + c1Spy.count() + c3Spy.count() + membersSpy.count(),
                 0);

        applyFrame(sync,
                   jsonObject(R"({"type":"ChannelUpdate","id":"c1","data":{"name":"lobby"}})"));
        QCOMPARE(channelsSpy.count(), 1);
        // The entry holds the channel objects and not just their ids, so a new name counts as a
        // change for s1, while s2 has nothing to report.
        QCOMPARE(s1Spy.count(), 1);
        QCOMPARE(nameSeen, s("lobby"));
        QCOMPARE(s2Spy.count(), 0);
        QCOMPARE(c1Spy.count(), 0); // the owner's permissions did not change

        applyFrame(
            sync,
            jsonObject(
                R"({"type":"ServerMemberUpdate","id":{"server":"s1","user":"u2"},"data":{"nickname":"A"}})"));
        QCOMPARE(membersMapSpy.count(), 1);
        // A nickname changes the member but not the list of ids, so the map reports and the id
        // entry does not.
        QCOMPARE(membersSpy.count(), 0);

        applyFrame(sync, jsonObject(R"({"type":"ServerMemberJoin","id":"s1","user":"u3"})"));
        QCOMPARE(membersSpy.count(), 1);
        QCOMPARE(s1Members->userIds(), (QStringList { s("u1"), s("u2"), s("u3") }));

        // The space changes hands: only its channels' permissions move.
        applyFrame(sync, jsonObject(R"({"type":"ServerUpdate","id":"s1","data":{"owner":"u2"}})"));
        // With u2 as owner, the signed-in u1 falls back to an ordinary member, whose default here
        // is 0.
        QCOMPARE(c1Spy.count(), 1);
        QCOMPARE(c1->permissions().bits().toDecimal(), s("0")); // default permissions 0
        QCOMPARE(c3Spy.count(), 0);
        // Still the one signal from the rename: a new owner changes the space but not its list of
        // channels.
        QCOMPARE(s1Spy.count(), 1);
    }

    // The signed-in user's own member record moves their permissions.
    void ownRolesMovePermissions()
    {
        // Signed in as u2, an ordinary member of s1 holding r1, because an owner's permissions
        // would not follow roles.
        auto state = signedInState("u2");
        ReadySync sync(*state, nullptr);
        // Gives the role a bit to lose. This happens before the spy exists, so it is not counted.
        applyFrame(
            sync,
            jsonObject(
                R"({"type":"ServerRoleUpdate","id":"s1","roleId":"r1","data":{"permissions":8}})"));
        PermissionsEntry *space = state->serverPermissionsEntry(s("s1"));
        QSignalSpy spy(space, &PermissionsEntry::changed);
        QCOMPARE(space->permissions().bits().toDecimal(), s("8"));
        // Clearing the roles takes the 8 away and leaves the default 0.
        applyFrame(
            sync,
            jsonObject(
                R"({"type":"ServerMemberUpdate","id":{"server":"s1","user":"u2"},"clear":["Roles"]})"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(space->permissions().bits().toDecimal(), s("0"));
        // Signing out counts as a change even though no bit was set: known 0 becomes unknown.
        state->setSelfId(std::nullopt);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(space->permissions(), ChannelPermissionSet::unknown());
    }

    // A new Ready with the same content keeps every value object, so no
    // map and no entry reports a change.
    void equalReadyChangesNothingShown()
    {
        auto state = signedInState();
        ServerChannelsEntry *entry = state->serverChannelsEntry(s("s1"));
        QSignalSpy entrySpy(entry, &ServerChannelsEntry::changed);
        QSignalSpy users(state.get(), &DerivedState::usersChanged);
        QSignalSpy ready(state.get(), &DerivedState::readyChanged);
        // The fixture is built afresh, so its JSON objects are new ones and only their content is
        // equal.
        state->setReady(ReadySnapshot::fromReadyData(readyFixture()));
        // The snapshot itself was replaced and is reported, even though nothing read from it
        // differs.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(users.count(), 0);
        QCOMPARE(entrySpy.count(), 0);
    }

    // An equal Ready keeps the members' value objects and reports no change,
    // yet the state holds the new snapshot's objects only: the replaced
    // frame is freed.
    void equalReadyLetsTheReplacedFrameGo()
    {
        auto state = signedInState();
        const MemberKey key = ReadySnapshot::memberKey(s("s1"), s("u1"));
        const StoatMember *member = state->members().find(key);
        QVERIFY(member);
        // A copy, because the pointer into the map need not outlive setReady(). It stays alive to
        // the end, so if the value it shares still held the old JSON, the last check would fail.
        const StoatMember kept = *member;
        // A weak pointer watches the old object without keeping it alive; a shared one would make
        // the last check impossible to pass.
        const std::weak_ptr<const json::object> replaced = state->ready()->member(s("s1"), s("u1"));
        QSignalSpy members(state.get(), &DerivedState::membersChanged);
        state->setReady(ReadySnapshot::fromReadyData(readyFixture()));
        QCOMPARE(members.count(), 0);
        // The member is looked up again and must be the same value as before, not just an equal
        // one.
        QVERIFY(state->members().find(key)->isSameAs(kept));
        // Polls while events run, so the old frame may also be released from the event loop
        // shortly after setReady() returns.
        QTRY_VERIFY(replaced.expired());
    }

    // A member's display changes with its own nickname, roles or user only.
    void memberDisplayFollowsItsMember()
    {
        auto state = signedInState();
        ReadySync sync(*state, nullptr);
        // The two members show both sources of a name: u2 has a nickname in s1, while u3 has none
        // in s2 and shows the username. An invalid colour means that no role gives one.
        MemberDisplay *ally = state->memberDisplay(s("s1"), s("u2"));
        MemberDisplay *bob = state->memberDisplay(s("s2"), s("u3"));
        QCOMPARE(ally->displayName(), s("Ally"));
        QCOMPARE(ally->roleColor().name(), s("#3366ff"));
        QCOMPARE(bob->displayName(), s("bob"));
        QVERIFY(!bob->roleColor().isValid());
        QSignalSpy allyChanges(ally, &MemberDisplay::changed);
        QSignalSpy bobChanges(bob, &MemberDisplay::changed);

        // One frame changes the nickname and clears the roles, and the display reports once, not
        // once for each.
        applyFrame(sync,
                   jsonObject(R"({"type":"ServerMemberUpdate","id":{"server":"s1","user":"u2"},)"
                              R"("data":{"nickname":"Al"},"clear":["Roles"]})"));
        QCOMPARE(ally->displayName(), s("Al"));
        QVERIFY(!ally->roleColor().isValid());
        QCOMPARE(allyChanges.count(), 1);
        // A change to the user reaches the member that shows that user's name; the other display's
        // count stays at 1.
        applyFrame(sync,
                   jsonObject(R"({"type":"UserUpdate","id":"u3","data":{"username":"robert"}})"));
        QCOMPARE(bob->displayName(), s("robert"));
        QCOMPARE(bobChanges.count(), 1);
        QCOMPARE(allyChanges.count(), 1);
        // Asking again for the same pair returns the same object, so connections made to it
        // earlier still hold.
        QCOMPARE(state->memberDisplay(s("s1"), s("u2")), ally);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("name");
        QTest::newRow("nickname") << s("s1") << s("u2") << s("Ally");
        // An empty nickname is still a nickname; falling back to "bob" is for a member that has
        // none.
        QTest::newRow("empty nickname is kept") << s("s1") << s("u3") << QString();
        QTest::newRow("member without nickname") << s("s2") << s("u3") << s("bob");
        QTest::newRow("no space") << QString() << s("u2") << s("alice");
        QTest::newRow("no member") << s("s2") << s("u2") << s("alice");
        // A user who is known but has no username shows "?", whereas an unknown user in the next
        // row shows the id.
        QTest::newRow("user without name") << QString() << s("u4") << s("?");
        QTest::newRow("unknown user") << s("s1") << s("u7") << s("u7");
    }

    void displayName()
    {
        QFETCH(QString, serverId);
        QFETCH(QString, userId);
        QFETCH(QString, name);
        DerivedState state;
        state.setReady(snapshotWith(
            R"([{"_id":"u2","username":"alice"},{"_id":"u3","username":"bob"},{"_id":"u4"}])", "",
            "",
            R"([{"_id":{"server":"s1","user":"u2"},"nickname":"Ally"},{"_id":{"server":"s1","user":"u3"},"nickname":""},)"
            R"({"_id":{"server":"s2","user":"u3"}}])"));
        // The free function takes a missing space as nullopt, the method as an empty text. Both
        // have to give the same name.
        const std::optional<QString> space
            = serverId.isEmpty() ? std::nullopt : std::optional<QString>(serverId);
        QCOMPARE(memberDisplayName(state.members(), state.users(), space, userId), name);
        QCOMPARE(state.displayName(serverId, userId), name);
    }

    void roleColor_data()
    {
        QTest::addColumn<QString>("roles"); // the member's roles, as JSON
        QTest::addColumn<QString>("colour"); // empty: none
        // The member lists ra (rank 5) before rb (rank 0), and the colour of ra is taken: the
        // member's order counts, not the rank.
        QTest::newRow("member's first role wins over rank") << s(R"(["ra","rb"])") << s("#112233");
        QTest::newRow("role without colour skipped") << s(R"(["rn","rblue"])") << s("#3366ff");
        // QColor itself would read "red"; this row asks for hexadecimal colours alone, so the next
        // role supplies the colour.
        QTest::newRow("named colour skipped") << s(R"(["rred","rblue"])") << s("#3366ff");
        QTest::newRow("five digits skipped") << s(R"(["rshort"])") << QString();
        // "#AABBCC80" keeps AABBCC and drops the last two digits, so the colour is opaque.
        QTest::newRow("eight digits: first six, opaque") << s(R"(["rlong"])") << s("#aabbcc");
        QTest::newRow("not hexadecimal") << s(R"(["rbad"])") << QString();
        // The role rx is not defined in s1, so its id leads to no colour.
        QTest::newRow("roles of another space") << s(R"(["rx"])") << QString();
        QTest::newRow("no roles") << s("[]") << QString();
    }

    void roleColor()
    {
        QFETCH(QString, roles);
        QFETCH(QString, colour);
        DerivedState state;
        // The roles go in as raw JSON. The array is kept in a variable because snapshotWith()
        // takes a plain pointer to its text.
        const QByteArray members
            = R"([{"_id":{"server":"s1","user":"u2"},"roles":)" + roles.toUtf8() + "}]";
        state.setReady(snapshotWith(
            "",
            R"([{"_id":"s1","roles":{"rb":{"colour":"#445566","rank":0},"ra":{"colour":"#112233","rank":5},)"
            R"("rn":{"name":"plain"},"rblue":{"colour":"#3366FF"},"rred":{"colour":"red"},)"
            R"("rshort":{"colour":"#12345"},"rlong":{"colour":"#AABBCC80"},"rbad":{"colour":"#GG0000"}}}])",
            "", members.constData()));
        // The two ways to ask express "none" differently: the free function returns nullopt and
        // the method an invalid QColor.
        const std::optional<QColor> found
            = memberRoleColor(state.servers(), state.members(), s("s1"), s("u2"));
        if (colour.isEmpty()) {
            QVERIFY(!found);
            QVERIFY(!state.roleColor(s("s1"), s("u2")).isValid());
        } else {
            QVERIFY(found);
            // QColor::name() writes lower case, which is why the expected "#3366ff" differs from
            // the role's "#3366FF".
            QCOMPARE(found->name(), colour);
            QCOMPARE(found->alpha(), 255);
        }
        QVERIFY(!memberRoleColor(state.servers(), state.members(), std::nullopt, s("u2")));
    }

    // One fetch per address for the life of the process; a failure is a
    // preview of none, not an error.
    void embedsAreFetchedOnce()
    {
        zuvo::testing::StandinServer server;
        QVERIFY(server.start());
        // Answers with the asked address as the title, or with status 500 when the address
        // contains "fail".
        server.route("GET", s("/january/embed"), [](const zuvo::testing::StandinRequest &request) {
            // The address travels percent-encoded inside the query, so it is decoded in full
            // before it is looked at.
            const QString url = request.query.queryItemValue(s("url"), QUrl::FullyDecoded);
            if (url.contains(u"fail"))
                return zuvo::testing::StandinReply::error(500, "InternalError");
            return zuvo::testing::StandinReply::json(
                json::object { { "type", "Website" }, { "title", url.toStdString() } });
        });
        const std::unique_ptr<zuvo::StoatClient> client
            = zuvo::testing::makeStandinClient(server.host());
        EmbedProvider embeds(*client);
        // Returns at once with an entry that is still loading; the reply fills that same entry
        // later.
        EmbedEntry *page = embeds.embed(s("https://example.org/a"));
        QVERIFY(page->loading());
        // The second call comes while the first fetch is still under way and must join it, not
        // start another.
        QCOMPARE(embeds.embed(s("https://example.org/a")), page);
        QTRY_VERIFY(!page->loading());
        QVERIFY(page->hasEmbed());
        EmbedEntry *broken = embeds.embed(s("https://example.org/fail"));
        QTRY_VERIFY(!broken->loading());
        // The server's error ends the loading and leaves the entry without a preview, like a page
        // that has none.
        QVERIFY(!broken->hasEmbed());
        embeds.embed(s("https://example.org/fail"));
        // Asked after the repeat: had the repeat gone out, it came first.
        QTRY_VERIFY(!embeds.embed(s("https://example.org/b"))->loading());
        // Three addresses were asked for, a, fail and b, and each went out once, although the
        // first two were asked for twice.
        QCOMPARE(server.requestsTo("GET", s("/january/embed")).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestDerivedState)
#include "tst_derived_state.moc"
