/*
 * Feeds literal JSON frames to an EventRouter and checks which signal comes out, if one does, and
 * with what values. A Recorder connected to the router turns each emission into one line of text,
 * so a table row can state its outcome as a list of strings. The recorder has to be connected
 * before route() is called, and its list is compared straight afterwards without running an event
 * loop, so routing must be synchronous. The second test listens to the snapshot signal alone and
 * checks the mapping from type names to kinds.
 */
#include "ready_fixture.h"
#include "state/events/event_router.h"

#include <QMetaEnum>
#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;
using zuvo::testing::jsonObject;

namespace {

// Nothing is escaped: an empty part shows up as an extra space, and a part that holds a space
// looks like two. The values in the table avoid spaces so that a line can be read in one way only.
QString joined(const QStringList &parts)
{
    return parts.join(u' ');
}

// Every signal of the router, written down as "signal arguments…".
struct Recorder
{
    // The lambdas capture this without a context object, so the connections last as long as the
    // router. The recorder must stay at its address, and nothing may be routed once it is gone.
    explicit Recorder(EventRouter &router)
    {
        QObject::connect(&router, &EventRouter::messageReceived, [this](const StoatMessage &m) {
            add({ u"message"_s, m.channelId(), m.id(), m.authorId(), m.content() });
        });
        QObject::connect(&router, &EventRouter::messageChanged, [this](const MessageChange &c) {
            // An optional field adds a part only when it is set. A bare "changed c1 m1" therefore
            // means that the signal came but carried none of the three fields.
            QStringList parts { u"changed"_s, c.channelId, c.messageId };
            if (c.content)
                parts << u"content="_s + *c.content;
            // Only the emoji keys are written down, so the lists of users behind them are not
            // checked here.
            if (c.reactions)
                parts << u"reactions="_s + c.reactions->keys().join(u',');
            // Presence is tested before the value, which keeps "set to false" apart from "not
            // given".
            if (c.pinned)
                parts << u"pinned="_s + (*c.pinned ? u"true"_s : u"false"_s);
            add(parts);
        });
        QObject::connect(&router, &EventRouter::messageDeleted,
                         [this](const QString &channelId, const QString &messageId) {
                             add({ u"deleted"_s, channelId, messageId });
                         });
        // Builds one slot per signal name. The inner lambda takes the name by value because it is
        // called long after this local one has gone.
        const auto reaction = [this](const QString &name) {
            return [this, name](const Reaction &r) {
                add({ name, r.channelId, r.messageId, r.emoji, r.userId });
            };
        };
        QObject::connect(&router, &EventRouter::reactionAdded, reaction(u"reacted"_s));
        QObject::connect(&router, &EventRouter::reactionRemoved, reaction(u"unreacted"_s));
        QObject::connect(&router, &EventRouter::typingStarted,
                         [this](const QString &channelId, const QString &userId) {
                             add({ u"typing"_s, channelId, userId });
                         });
        QObject::connect(&router, &EventRouter::typingStopped,
                         [this](const QString &channelId, const QString &userId) {
                             add({ u"stopped"_s, channelId, userId });
                         });
        // The profile is optional, and the placeholder makes its absence visible in the recorded
        // line.
        QObject::connect(&router, &EventRouter::relationshipChanged,
                         [this](const QString &userId, const QString &relationship,
                                const std::optional<StoatUser> &user) {
                             add({ u"relationship"_s, userId, relationship,
                                   user ? user->username() : u"(no profile)"_s });
                         });
        QObject::connect(&router, &EventRouter::usersWiped, [this](const QStringList &userIds) {
            add({ u"wiped"_s, userIds.join(u',') });
        });
        QObject::connect(&router, &EventRouter::loggedOut, [this] { add({ u"logout"_s }); });
        // Records the kind by its enum name and the event by its number of members, "type"
        // included. {"type":"Server","id":"s1"} gives "snapshot spaceCreate 2", which shows that
        // no member was dropped on the way.
        QObject::connect(
            &router, &EventRouter::snapshotEvent,
            [this](EventRouter::SnapshotChange kind, const boost::json::object &event) {
                const QMetaEnum kinds = QMetaEnum::fromType<EventRouter::SnapshotChange>();
                add({ u"snapshot"_s, QString::fromLatin1(kinds.valueToKey(int(kind))),
                      QString::number(event.size()) });
            });
    }

    // Lines are kept in order of emission, so a frame that fires two signals leaves two entries
    // and fails a row that expects one.
    void add(const QStringList &parts) { routes.append(joined(parts)); }

    QStringList routes;
};

} // namespace

class TestEventRouter : public QObject
{
    Q_OBJECT

private slots:
    // Each frame goes to at most one signal, decoded; both the older and the
    // published member names are read.
    void routesEachFrame_data()
    {
        // The cells of a row must follow the order of these columns. An empty routes list means
        // that the frame must be dropped silently.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QStringList>("routes");

        QTest::newRow("message") << QByteArray(
            R"({"type":"Message","_id":"m1","channel":"c1","author":"u2","content":"你好"})")
                                 << QStringList { u"message c1 m1 u2 你好"_s };
        QTest::newRow("message without channel")
            << QByteArray(R"({"type":"Message","_id":"m1"})") << QStringList {};
        // A numeric _id makes the whole message unreadable, unlike the numeric user_id in the
        // "unreact" row, which is taken as text.
        QTest::newRow("message that is not one")
            << QByteArray(R"({"type":"Message","_id":7,"channel":"c1"})") << QStringList {};
        // Fields of an unexpected kind are read loosely: the number 12 becomes the text "12", and
        // "yes" is not the boolean true, so pinned is reported as set but false.
        QTest::newRow("message update")
            << QByteArray(R"({"type":"MessageUpdate","channel":"c1","id":"m1",
                             "data":{"content":12,"reactions":{"👍":["u1"]},"pinned":"yes"}})")
            << QStringList { u"changed c1 m1 content=12 reactions=👍 pinned=false"_s };
        // A null content counts as not given, yet the signal is still sent with the two ids.
        QTest::newRow("message update of content only") << QByteArray(
            R"({"type":"MessageUpdate","channel":"c1","id":"m1","data":{"content":null}})")
                                                        << QStringList { u"changed c1 m1"_s };
        // Here data is an array instead of an object, and that stops the signal altogether.
        QTest::newRow("message update without data")
            << QByteArray(R"({"type":"MessageUpdate","channel":"c1","id":"m1","data":[]})")
            << QStringList {};
        QTest::newRow("message delete")
            << QByteArray(R"({"type":"MessageDelete","channel":"c1","id":"m1"})")
            << QStringList { u"deleted c1 m1"_s };
        QTest::newRow("message delete without id")
            << QByteArray(R"({"type":"MessageDelete","channel":"c1"})") << QStringList {};
        QTest::newRow("react") << QByteArray(
            R"({"type":"MessageReact","channel":"c1","id":"m1","emoji":"👍","user_id":"u2"})")
                               << QStringList { u"reacted c1 m1 👍 u2"_s };
        // The number 5 is accepted as a user id and arrives as the text "5".
        QTest::newRow("unreact") << QByteArray(
            R"({"type":"MessageUnreact","channel":"c1","id":"m1","emoji":"👍","user_id":5})")
                                 << QStringList { u"unreacted c1 m1 👍 5"_s };
        QTest::newRow("react without user")
            << QByteArray(R"({"type":"MessageReact","channel":"c1","id":"m1","emoji":"👍"})")
            << QStringList {};
        // The older form names the channel in "channel", the published form in "id". Both must
        // give the same line.
        QTest::newRow("typing, older form")
            << QByteArray(R"({"type":"ChannelStartTyping","channel":"c1","user":"u2"})")
            << QStringList { u"typing c1 u2"_s };
        QTest::newRow("typing, published form")
            << QByteArray(R"({"type":"ChannelStartTyping","id":"c1","user":"u2"})")
            << QStringList { u"typing c1 u2"_s };
        QTest::newRow("typing stops, published form")
            << QByteArray(R"({"type":"ChannelStopTyping","id":"c1","user":"u2"})")
            << QStringList { u"stopped c1 u2"_s };
        QTest::newRow("typing without user")
            << QByteArray(R"({"type":"ChannelStartTyping","id":"c1"})") << QStringList {};
        // An empty channel id is treated like a missing one.
        QTest::newRow("typing with an empty channel")
            << QByteArray(R"({"type":"ChannelStartTyping","channel":"","user":"u2"})")
            << QStringList {};
        QTest::newRow("relationship") << QByteArray(R"({"type":"UserRelationship",
                             "user":{"_id":"u2","username":"bob","relationship":"Friend"}})")
                                      << QStringList { u"relationship u2 Friend bob"_s };
        // An unreadable username costs only the profile. The id and the new relationship still get
        // through, so the end of a friendship is not lost.
        QTest::newRow("relationship without a readable profile")
            << QByteArray(R"({"type":"UserRelationship",
                             "user":{"_id":"u2","username":[],"relationship":"None"}})")
            << QStringList { u"relationship u2 None (no profile)"_s };
        // With a plain string as user there is no relationship to read, so nothing is sent.
        QTest::newRow("relationship without user")
            << QByteArray(R"({"type":"UserRelationship","user":"u2"})") << QStringList {};
        // The older form carries a list of ids, the published one a single string. Both end up as
        // a list in the signal.
        QTest::newRow("wipe, older form")
            << QByteArray(R"({"type":"UserPlatformWipe","user_id":["u2","u3"]})")
            << QStringList { u"wiped u2,u3"_s };
        QTest::newRow("wipe, published form")
            << QByteArray(R"({"type":"UserPlatformWipe","user_id":"u2","flags":0})")
            << QStringList { u"wiped u2"_s };
        // An empty list sends nothing, so receivers are not called with no users to wipe.
        QTest::newRow("wipe of nobody")
            << QByteArray(R"({"type":"UserPlatformWipe","user_id":[]})") << QStringList {};
        QTest::newRow("logout") << QByteArray(R"({"type":"Logout"})")
                                << QStringList { u"logout"_s };
        // "Server" and "ServerCreate" share the kind spaceCreate.
        QTest::newRow("server") << QByteArray(R"({"type":"Server","id":"s1"})")
                                << QStringList { u"snapshot spaceCreate 2"_s };
        QTest::newRow("server create") << QByteArray(R"({"type":"ServerCreate","id":"s1"})")
                                       << QStringList { u"snapshot spaceCreate 2"_s };
        // The four members are type, id, role_id and data. An empty data object still counts as
        // one.
        QTest::newRow("role update")
            << QByteArray(R"({"type":"ServerRoleUpdate","id":"s1","role_id":"r1","data":{}})")
            << QStringList { u"snapshot roleUpdate 4"_s };
        QTest::newRow("member leave")
            << QByteArray(R"({"type":"ServerMemberLeave","id":"s1","user":"u2"})")
            << QStringList { u"snapshot memberLeave 3"_s };
        QTest::newRow("presence") << QByteArray(R"({"type":"Presence","id":"u2","online":true})")
                                  << QStringList { u"snapshot presence 3"_s };
        // A Ready frame leaves the router without a signal, just as an unknown type does.
        QTest::newRow("ready goes nowhere")
            << QByteArray(R"({"type":"Ready","users":[]})") << QStringList {};
        QTest::newRow("unknown type") << QByteArray(R"({"type":"Bulk"})") << QStringList {};
        QTest::newRow("type that is not text") << QByteArray(R"({"type":1})") << QStringList {};
        QTest::newRow("no type") << QByteArray(R"({"channel":"c1"})") << QStringList {};
    }

    void routesEachFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, routes);
        EventRouter router;
        Recorder recorder(router);
        // The byte array is passed as a null-terminated string, which constData() guarantees.
        router.route(jsonObject(frame.constData()));
        // Comparing the whole list catches a missing signal, a wrong one and an extra one alike.
        QCOMPARE(recorder.routes, routes);
    }

    // Every snapshot event name has its kind.
    void everySnapshotKindIsReached()
    {
        // These are the snapshot types that the table above leaves out. Their order must match the
        // list of kinds at the end, because the two are paired by position.
        const QStringList types { u"ServerUpdate"_s,       u"ServerDelete"_s,
                                  u"ChannelCreate"_s,      u"ChannelUpdate"_s,
                                  u"ChannelDelete"_s,      u"ServerMemberJoin"_s,
                                  u"ServerMemberUpdate"_s, u"ServerRoleDelete"_s,
                                  u"UserUpdate"_s };
        EventRouter router;
        QList<EventRouter::SnapshotChange> kinds;
        // The slot takes only the first argument of the signal, which Qt allows. It writes to a
        // local list by reference, which works because the emissions happen inside the loop below.
        connect(&router, &EventRouter::snapshotEvent, this,
                [&](EventRouter::SnapshotChange kind) { kinds.append(kind); });
        // The events hold nothing but a type, so the kind has to be chosen from that alone.
        for (const QString &type : types)
            router.route(boost::json::object { { "type", type.toStdString() } });
        using Kind = EventRouter::SnapshotChange;
        // A type without a kind would shorten the list and shift the later entries, so the failure
        // shows at the first gap.
        QCOMPARE(kinds,
                 (QList<Kind> { Kind::spaceUpdate, Kind::spaceDelete, Kind::channelCreate,
                                Kind::channelUpdate, Kind::channelDelete, Kind::memberJoin,
                                Kind::memberUpdate, Kind::roleDelete, Kind::userUpdate }));
    }
};

QTEST_GUILESS_MAIN(TestEventRouter)
#include "tst_event_router.moc"
