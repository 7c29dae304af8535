// The state kept current event by event must read exactly as the state
// built in one go from the Ready those events lead to: every map, every
// family entry and every member display, through what views read.

#include "core/ws/ready_frame_reader.h"
#include "ready_fixture.h"
#include "state/derived/derived_state.h"
#include "state/derived/member_display.h"
#include "state/ready/ready_sync.h"

#include <QMetaProperty>
#include <QRandomGenerator>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace zuvo;
using zuvo::testing::applyFrame;
namespace json = boost::json;

namespace {

// Small counts make random events hit the same objects again and again, which is where a value
// that was not updated would show.
constexpr int spaceCount = 3;
constexpr int userCount = 8;
constexpr int roleCount = 3;
// Spaces start out owned by u1, u2 and u3, so this user owns none of them until a ServerUpdate
// event hands one over.
const char *const selfId = "u0";

std::string spaceId(int n)
{
    return "s" + std::to_string(n);
}
std::string userId(int n)
{
    return "u" + std::to_string(n);
}
std::string roleId(int n)
{
    return "r" + std::to_string(n);
}
// For example "c0_2". The space number only makes the id unique: a random event can create the
// same id under another space.
std::string channelId(int space, int n)
{
    return "c" + std::to_string(space) + "_" + std::to_string(n);
}

json::object roleObject(int n, const std::string &colour)
{
    // Each role grants a bit of its own: 1 << 20 for r0, 1 << 21 for r1, 1 << 22 for r2. A lost or
    // mixed-up role therefore changes the resulting mask.
    return json::object { { "name", "角色" + std::to_string(n) },
                          { "colour", colour },
                          { "permissions", json::object { { "a", 1 << (20 + n) }, { "d", 0 } } },
                          { "rank", n } };
}

json::object spaceObject(int s, int channels)
{
    json::array ids;
    for (int c = 0; c < channels; ++c)
        ids.push_back(json::string(channelId(s, c)));
    json::object roles;
    // Role r1 gets a colour that is not valid hex, so members with an unusable role colour occur
    // from the start. The others get "#112230" and "#112232".
    for (int r = 0; r < roleCount; ++r)
        roles[roleId(r)] = roleObject(r, r == 1 ? "#zz0000" : "#11223" + std::to_string(r));
    // The default permissions are bits 22 and 20, which r2 and r0 grant too. Bit 21 is missing
    // from them, so r1 is the role that adds something at space level. The one category lists
    // channel 0 only, which leaves the others outside any category.
    return json::object { { "_id", spaceId(s) },
                          { "owner", userId(s + 1) },
                          { "name", "空间" + std::to_string(s) },
                          { "description", "说明" },
                          { "channels", ids },
                          { "categories",
                            json::array { json::object {
                                { "id", "k" + std::to_string(s) },
                                { "title", "分类" },
                                { "channels", json::array { json::string(channelId(s, 0)) } } } } },
                          { "roles", std::move(roles) },
                          { "default_permissions", 4194304 + 1048576 } };
}

json::object channelObject(int s, int c)
{
    json::object channel { { "channel_type", c == 2 ? "VoiceChannel" : "TextChannel" },
                           { "_id", channelId(s, c) },
                           { "server", spaceId(s) },
                           { "name", "频道" + std::to_string(c) } };
    // Channel 1 is the one with overrides. It allows r0 bit 23, which no role in spaceObject()
    // grants, and denies by default bit 22, which the space grants. Its permissions thus cannot
    // simply be those of the space.
    if (c == 1) {
        channel["role_permissions"]
            = json::object { { roleId(0), json::object { { "a", 8388608 }, { "d", 0 } } } };
        channel["default_permissions"] = json::object { { "a", 0 }, { "d", 4194304 } };
    }
    return channel;
}

json::object memberObject(int s, int u, int variant)
{
    json::object member { { "_id",
                            json::object { { "server", spaceId(s) }, { "user", userId(u) } } },
                          { "joined_at", "2024-03-01T12:00:00.000Z" } };
    // The remainders mix nicknames and roles without a table. Variant 0 has a nickname and no
    // role, variant 1 gets r1 twice, and variant 5 gets r2 and then r1. The base never gives r0 to
    // anyone; only events do.
    if (variant % 2 == 0)
        member["nickname"] = "昵称" + std::to_string(u);
    json::array roles;
    if (variant % 3 != 0)
        roles.push_back(json::string(roleId(variant % roleCount)));
    if (variant % 4 == 1)
        roles.push_back(json::string(roleId(1)));
    member["roles"] = std::move(roles);
    return member;
}

ReadyData baseFrame()
{
    ReadyData data;
    for (int u = 0; u < userCount; ++u) {
        data.users.append(json::object { { "_id", userId(u) },
                                         { "username", "user_" + std::to_string(u) },
                                         { "online", u % 2 == 0 } });
    }
    for (int s = 0; s < spaceCount; ++s) {
        data.servers.append(spaceObject(s, 3));
        for (int c = 0; c < 3; ++c)
            data.channels.append(channelObject(s, c));
        // The step grows with the space: s0 has all eight users, s1 has u0, u2, u4 and u6, and s2
        // has u0, u3 and u6. Adding s to the variant gives one user different names and roles in
        // different spaces.
        for (int u = 0; u < userCount; u += 1 + s)
            data.members.append(memberObject(s, u, u + s));
    }
    // A direct message belongs to no space, so it covers channels without a "server" field. The
    // random events draw their channel ids from channelId() and do not address it.
    data.channels.append(json::object { { "channel_type", "DirectMessage" },
                                        { "_id", "d1" },
                                        { "active", true },
                                        { "recipients", json::array { "u0", "u1" } } });
    return data;
}

// The base Ready as the event link reads it off the wire: its members kept
// as the frame's text.
ReadyData baseFrameAsSent()
{
    using zuvo::testing::jsonArray;
    const ReadyData data = baseFrame();
    const std::string text
        = json::serialize(json::object { { "type", "Ready" },
                                         { "users", jsonArray(data.users) },
                                         { "servers", jsonArray(data.servers) },
                                         { "channels", jsonArray(data.channels) },
                                         { "members", jsonArray(data.members) } });
    std::optional<SplitFrame> split = splitReadyFrame(text, {});
    // QVERIFY leaves a function without a value, so it cannot be used here, where one has to be
    // returned. Nothing could be compared without this frame, so the program stops.
    if (!split)
        qFatal("the base Ready did not split");
    // The split hands back the members apart from the rest of the frame, so they are put in after
    // fromJson() has built everything else.
    ReadyData sent = ReadyData::fromJson(std::move(split->frame));
    sent.members = std::move(split->members);
    return sent;
}

// Both forms carry the same content and differ in how the members are held, so the tests can
// expect the same results from either.
ReadyData base(bool asSent)
{
    return asSent ? baseFrameAsSent() : baseFrame();
}

// What a view reads of a value object: its properties, nested ones
// included, as text.
QString describe(const void *gadget, const QMetaObject &meta)
{
    QStringList parts;
    // Starting at propertyOffset() takes only the properties the type declares itself, not
    // inherited ones. The pointer is untyped, so the caller has to pass the meta-object that
    // belongs to it.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QVariant value = property.readOnGadget(gadget);
        QString text;
        // The flag matters because pointers to QObject have a meta-object too, and reading one as
        // a gadget would go wrong. String lists are joined by hand since QVariant turns a list
        // into text only when it holds exactly one string; longer ones would all look empty.
        if (const QMetaObject *inner = value.metaType().metaObject();
            inner && (value.metaType().flags() & QMetaType::IsGadget))
            text = u'{' + describe(value.constData(), *inner) + u'}';
        else if (value.metaType() == QMetaType::fromType<QStringList>())
            text = u'[' + value.toStringList().join(u',') + u']';
        else if (value.metaType() == QMetaType::fromType<QDateTime>())
            text = value.toDateTime().toString(Qt::ISODateWithMs);
        else
            text = value.toString();
        parts.append(QString::fromLatin1(property.name()) + u'=' + text);
    }
    return parts.join(u';');
}

// A missing object becomes "none", so two states that both lack an entry compare equal, and one
// that has it differs from one that does not.
template<typename Model> QString describe(const Model *model)
{
    return model ? describe(model, Model::staticMetaObject) : QStringLiteral("none");
}

// The two overloads let describeMap() serve maps keyed by plain ids and by members. They have to
// stay above it, because the template looks them up from where it is written.
QString keyText(const QString &key)
{
    return key;
}

QString keyText(const MemberKey &key)
{
    return key.serverId + u'/' + key.userId;
}

// Lines follow the map's own key order and are not sorted, so a difference in order alone makes a
// comparison fail.
template<typename Map> QStringList describeMap(const Map &map)
{
    QStringList lines;
    for (const auto &key : map.keys())
        lines.append(keyText(key) + QStringLiteral(" => ") + describe(map.find(key)));
    return lines;
}

// Ids in list order are enough here, because the channels' properties are compared through
// channels().
QStringList channelIds(const QList<StoatChannel> &channels)
{
    QStringList ids;
    for (const StoatChannel &channel : channels)
        ids.append(channel.id());
    return ids;
}

// The whole mask is added as a decimal number, so a difference still shows in a bit that has no
// property of its own.
QString describe(const ChannelPermissionSet &set)
{
    return describe(&set, ChannelPermissionSet::staticMetaObject) + QStringLiteral(";bits=")
        + set.bits().toDecimal();
}

// Every space, channel and user either state knows of, and a few neither
// does.
struct Universe
{
    QStringList spaces;
    QStringList channels;
    QStringList users;
};

Universe universeOf(const DerivedState &a, const DerivedState &b)
{
    Universe all;
    // Keeps the first occurrence of each id, so an id known to both states is visited once.
    const auto add = [](QStringList &list, const QStringList &more) {
        for (const QString &item : more) {
            if (!list.contains(item))
                list.append(item);
        }
    };
    for (const DerivedState *state : { &a, &b }) {
        add(all.spaces, state->servers().keys());
        add(all.channels, state->channels().keys());
        add(all.users, state->allUsers().keys());
    }
    // Events draw from s0 to s3 and u0 to u8, so these two ids stay unknown throughout. They make
    // the comparisons cover lookups that find nothing.
    add(all.spaces, { QStringLiteral("s9") });
    add(all.users, { QStringLiteral("u9") });
    return all;
}

// One random event of the kinds that touch spaces, channels, roles,
// members and users; ids come from a small set so that events meet.
json::object randomEvent(QRandomGenerator &random, int &serial)
{
    const auto pick = [&](int n) {
        return int(random.bounded(n));
    };
    // Each count is raised by one, so now and then an event names a space, user or role the base
    // does not have: s3, u8 or r3. The draws are made for every event, used or not, so adding or
    // moving one changes all later events of every seed.
    const std::string space = spaceId(pick(spaceCount + 1));
    const std::string user = userId(pick(userCount + 1));
    const std::string role = roleId(pick(roleCount + 1));
    // The base has three channels per space, so numbers 3 and 4 give channels that only a
    // ChannelCreate can bring in.
    const std::string channel = channelId(pick(spaceCount + 1), pick(5));
    // The counter makes every name new, so an outdated name cannot happen to equal the current
    // one. It also advances for events that use no name.
    const std::string name = "名" + std::to_string(++serial);
    // Numbers 0 to 13 have a case and 14 goes to the default, so a new case needs a higher bound
    // here as well.
    switch (pick(15)) {
    case 0:
        return { { "type", "ServerMemberJoin" }, { "id", space }, { "user", user } };
    case 1:
        return { { "type", "ServerMemberLeave" }, { "id", space }, { "user", user } };
    case 2:
        return { { "type", "ServerMemberUpdate" },
                 { "id", json::object { { "server", space }, { "user", user } } },
                 { "data", json::object { { "nickname", name } } } };
    case 3:
        // Sets one field and clears another in the same event, so both halves have to reach the
        // member's name and colour.
        return { { "type", "ServerMemberUpdate" },
                 { "id", json::object { { "server", space }, { "user", user } } },
                 { "data", json::object { { "roles", json::array { json::string(role) } } } },
                 { "clear", json::array { "Nickname" } } };
    case 4:
        // The timeout lies far enough ahead to be in force whenever the test runs. The roles are
        // either emptied or hold a number where a role id is expected.
        return { { "type", "ServerMemberUpdate" },
                 { "id", json::object { { "server", space }, { "user", user } } },
                 { "data",
                   json::object { { "timeout", "2999-01-01T00:00:00.000Z" },
                                  { "roles", pick(2) ? json::array {} : json::array { 5 } } } } };
    case 5:
        // The colour switches between a valid and an unusable one, and the allowed bit is any from
        // 0 to 23. Both affect members who hold the role, though the event names none of them.
        return { { "type", "ServerRoleUpdate" },
                 { "id", space },
                 { "role_id", role },
                 { "data",
                   json::object {
                       { "colour", pick(2) ? "#ABCDEF" : "bad" },
                       { "permissions", json::object { { "a", 1 << pick(24) }, { "d", 0 } } } } } };
    case 6:
        return { { "type", "ServerRoleDelete" }, { "id", space }, { "role_id", role } };
    case 7:
        // Channel and space are drawn apart, so the event may repeat an existing id or place c0_1
        // under s2.
        return { { "type", "ChannelCreate" },
                 { "channel_type", "TextChannel" },
                 { "_id", channel },
                 { "server", space },
                 { "name", name } };
    case 8:
        return { { "type", "ChannelUpdate" },
                 { "id", channel },
                 { "data", json::object { { "name", name } } },
                 { "clear", json::array { "Description" } } };
    case 9:
        return { { "type", "ChannelDelete" }, { "id", channel } };
    case 10:
        // Changing the owner can affect permissions as well as the space itself, and the new owner
        // need not be a member.
        return { { "type", "ServerUpdate" },
                 { "id", space },
                 { "data", json::object { { "name", name }, { "owner", user } } } };
    case 11:
        // Deleting happens in a third of these draws, about one event in 45. Creating is twice as
        // likely, so the spaces do not soon run out.
        if (pick(3) == 0)
            return { { "type", "ServerDelete" }, { "id", space } };
        // The event's id, the space object and the channel are drawn separately and may disagree:
        // the id can say s1 while the object inside says s2.
        return { { "type", "ServerCreate" },
                 { "id", space },
                 { "server", spaceObject(pick(spaceCount + 1), 2) },
                 { "channels", json::array { channelObject(pick(spaceCount + 1), 0) } } };
    case 12:
        return { { "type", "UserUpdate" },
                 { "id", user },
                 { "data", json::object { { "username", name } } } };
    case 13:
        return { { "type", "Presence" }, { "id", user }, { "online", bool(pick(2)) } };
    default:
        // The same role changes as in case 4 but without the timeout, so an effect of the roles
        // alone is covered too.
        return { { "type", "ServerMemberUpdate" },
                 { "id", json::object { { "server", space }, { "user", user } } },
                 { "data",
                   json::object { { "roles", pick(2) ? json::array {} : json::array { 5 } } } } };
    }
}

} // namespace

class TestReadyDifferential : public QObject
{
    Q_OBJECT

private:
    // Compares `kept` (kept current event by event) with a state built in
    // one go from the Ready that `kept`'s snapshot amounts to.
    void compareWithFresh(DerivedState &kept, const QList<MemberDisplay *> &displays)
    {
        // A failing check returns from this helper only. Callers that go on afterwards have to ask
        // currentTestFailed().
        QVERIFY(kept.ready());
        DerivedState fresh;
        fresh.setSelfId(kept.selfId());
        // The fresh state starts from the data `kept` ended up with, so the two can differ only in
        // what was derived along the way or lost in the conversion to ReadyData and back.
        fresh.setReady(ReadySnapshot::fromReadyData(kept.ready()->toReadyData()));
        // The plain data comes first: if it already differs, the derived values below would only
        // repeat the same failure in other words.
        QCOMPARE(*kept.ready(), *fresh.ready());

        QCOMPARE(describeMap(kept.users()), describeMap(fresh.users()));
        QCOMPARE(describeMap(kept.allUsers()), describeMap(fresh.allUsers()));
        QCOMPARE(describeMap(kept.channels()), describeMap(fresh.channels()));
        QCOMPARE(describeMap(kept.servers()), describeMap(fresh.servers()));
        QCOMPARE(describeMap(kept.members()), describeMap(fresh.members()));

        // Ids are taken from both states, so something present in just one of them is still looked
        // up in the other.
        const Universe all = universeOf(kept, fresh);
        for (const QString &space : all.spaces) {
            QCOMPARE(channelIds(kept.serverChannels(space)),
                     channelIds(fresh.serverChannels(space)));
            QCOMPARE(kept.serverMemberIds(space), fresh.serverMemberIds(space));
            QCOMPARE(describe(kept.serverPermissions(space)),
                     describe(fresh.serverPermissions(space)));
            // A missing set counts as an empty one, so a space without an entry and a space with
            // no members left compare equal.
            const ReadySnapshot::UserIds *keptIds = kept.ready()->spaceMembers().find(space);
            const ReadySnapshot::UserIds *freshIds = fresh.ready()->spaceMembers().find(space);
            QCOMPARE(keptIds ? keptIds->keys() : QStringList(),
                     freshIds ? freshIds->keys() : QStringList());
            // Goes through every pair of space and user, members or not, because names and colours
            // are also asked for people who have left.
            for (const QString &user : all.users) {
                QCOMPARE(kept.displayName(space, user), fresh.displayName(space, user));
                QCOMPARE(kept.roleColor(space, user), fresh.roleColor(space, user));
            }
        }
        for (const QString &channel : all.channels) {
            QCOMPARE(describe(kept.channelPermissions(channel)),
                     describe(fresh.channelPermissions(channel)));
        }
        // These objects were handed out before the first event and must have followed every change
        // since. Each is compared with what the fresh state answers for the same space and user.
        for (const MemberDisplay *display : displays) {
            QCOMPARE(display->displayName(),
                     fresh.displayName(display->serverId(), display->userId()));
            QCOMPARE(display->roleColor(), fresh.roleColor(display->serverId(), display->userId()));
        }
    }

private slots:
    void eventsMatchTheReadyTheyLeadTo_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("asSent");
        // Twelve seeds with three rows each give 36 runs. Reading nothing first leaves no values
        // from before the events; reading first leaves values that each event has to bring up to
        // date.
        for (quint32 seed = 1; seed <= 12; ++seed) {
            QTest::addRow("seed %u, members read before", seed) << seed << true << false;
            QTest::addRow("seed %u, nothing read before", seed) << seed << false << false;
            QTest::addRow("seed %u, members read before, as sent", seed) << seed << true << true;
        }
    }

    // A seeded sequence of events, compared after each one. With members
    // read before, value objects made from earlier versions must not show
    // through; views' entries and displays are held from the start.
    void eventsMatchTheReadyTheyLeadTo()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, readFirst);
        QFETCH(bool, asSent);
        DerivedState state;
        state.setSelfId(QString::fromLatin1(selfId));
        state.setReady(ReadySnapshot::fromReadyData(base(asSent)));
        // The events reach `state` through this object, so it is declared after the state and is
        // destroyed before it.
        ReadySync sync(state, nullptr);

        QList<MemberDisplay *> displays;
        if (readFirst) {
            // Passing the state twice gives its own ids plus the unknown s9 and u9, so entries and
            // displays are also made for a space and a user that do not exist.
            const Universe all = universeOf(state, state);
            for (const QString &space : all.spaces) {
                // The results are not used. The calls are here so that the entries exist before
                // the first event and have to be kept current.
                state.serverChannelsEntry(space);
                state.serverMemberIdsEntry(space);
                state.serverPermissionsEntry(space);
                for (const QString &user : all.users) {
                    state.members().find(space, user);
                    displays.append(state.memberDisplay(space, user));
                }
            }
            for (const QString &channel : all.channels)
                state.channelPermissionsEntry(channel);
        }

        QRandomGenerator random(seed);
        int serial = 0;
        for (int step = 0; step < 40; ++step) {
            const json::object event = randomEvent(random, serial);
            applyFrame(sync, event);
            // Comparing after each event, not once at the end, ties a failure to the first event
            // that caused it.
            compareWithFresh(state, displays);
            // The checks inside the helper do not stop this loop. Without this test the later
            // steps would run on a state already known to be wrong, and the event to look at would
            // be lost among them.
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << "after step" << step << "event"
                                     << QString::fromStdString(json::serialize(event));
                return;
            }
        }
    }

    // A whole new Ready over a state with events behind it reads as the
    // same Ready taken alone, and keeps the value objects of unchanged
    // members.
    void newReadyOverEditedState_data()
    {
        QTest::addColumn<bool>("asSent");
        QTest::newRow("made in memory") << false;
        QTest::newRow("as sent") << true;
    }
    void newReadyOverEditedState()
    {
        QFETCH(bool, asSent);
        DerivedState state;
        state.setSelfId(QString::fromLatin1(selfId));
        state.setReady(ReadySnapshot::fromReadyData(base(asSent)));
        ReadySync sync(state, nullptr);
        QRandomGenerator random(99);
        int serial = 0;
        for (int step = 0; step < 30; ++step)
            applyFrame(sync, randomEvent(random, serial));
        // The state still holds whatever the 30 events led to, and this Ready has to replace it
        // all, including members who joined, left or were renamed in between.
        state.setReady(ReadySnapshot::fromReadyData(base(asSent)));
        compareWithFresh(state, {});
        // The comparison above uses the state's own data, so leftovers from the events could be on
        // both sides. This state has never seen an event and shows them.
        DerivedState alone;
        alone.setSelfId(QString::fromLatin1(selfId));
        alone.setReady(ReadySnapshot::fromReadyData(base(asSent)));
        QCOMPARE(describeMap(state.members()), describeMap(alone.members()));

        // A Ready that changes another member keeps this one's value object.
        const MemberKey key = ReadySnapshot::memberKey(QStringLiteral("s0"), QStringLiteral("u0"));
        const StoatMember *first = state.members().find(key);
        QVERIFY(first);
        // Copied, because the pointer leads into the map that the next setReady() replaces.
        const StoatMember kept = *first;
        ReadyData changed = base(asSent);
        // The base adds the members of s0 first, in user order, so index 1 is u1 in s0. The member
        // looked up above, u0 in s0, stays as it was.
        json::object renamed = *changed.members[1].object();
        renamed["nickname"] = "新昵称";
        changed.members[1] = renamed;
        state.setReady(ReadySnapshot::fromReadyData(changed));
        QVERIFY(state.members().find(key)->isSameAs(kept));
        // If index 1 held another user, the empty key would be looked up instead and the nickname
        // would not match. The check thus also guards the assumption about the order of members.
        QCOMPARE(state.members()
                     .value(renamed.at("_id").at("user") == "u1" ? ReadySnapshot::memberKey(
                                QStringLiteral("s0"), QStringLiteral("u1"))
                                                                 : MemberKey())
                     .nickname(),
                 std::optional<QString>(QStringLiteral("新昵称")));
    }
};

QTEST_GUILESS_MAIN(TestReadyDifferential)
#include "tst_ready_differential.moc"
