/*
 * Reads one stored snapshot with all the model readers and compares the results with values known
 * to be in it. The setup parses the file once into m_ready, and each test turns one of its arrays
 * into a list of models through readRows. The tests only read the shared object, so they do not
 * depend on each other's order. Besides single fields they check what spans several models, such
 * as channel titles that need the user list.
 */
#include "core/models/stoat_channel.h"
#include "core/models/stoat_channel_dm.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_message.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"

#include <QFile>
#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

// These ids must match the ones in ready.json: the tests use them both as expected values and to
// choose whose view is tested.
const QString me = QStringLiteral("01HZX0Q5W7M3T8Y2B4C6D8E0FA");
const QString wang = QStringLiteral("01HZX0R1A2B3C4D5E6F7G8H9JK");
const QString space = QStringLiteral("01HZX1A0SPACE0000000000000");

// A missing key or a value that is not an array throws, so a damaged snapshot fails the test
// instead of giving an empty list. The rows keep the order of the array, which the tests rely on
// when they pick by index.
template<typename T> QList<T> readRows(const boost::json::object &ready, std::string_view key)
{
    QList<T> rows;
    for (const boost::json::value &row : ready.at(key).as_array())
        rows.append(T::fromJson(row));
    return rows;
}

} // namespace

// A Ready snapshot as the server sends it, read row by row with the model
// readers.
class TestModelFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // ZUVO_TEST_DATA_DIR has to be defined as a string literal, because it is joined with the
        // path at compile time.
        QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/models/ready.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_ready = boost::json::parse(file.readAll().toStdString()).as_object();
    }

    void users()
    {
        const QList<StoatUser> users = readRows<StoatUser>(m_ready, "users");
        QCOMPARE(users.size(), 4);
        const StoatUser &self = users.at(0);
        QCOMPARE(self.username(), u"林晓");
        QCOMPARE(self.avatarId(), u"av_linxiao");
        QCOMPARE(self.presence(), u"Busy");
        QCOMPARE(self.statusText(), u"在写代码");
        QCOMPARE(self.discriminator(), u"0427");
        QVERIFY(self.online());
        // The key lists are compared as lists, so the order of the relations counts as well as
        // their content.
        QCOMPARE(self.relations().keys(),
                 (QStringList { wang, u"01HZX0S9Z8Y7X6W5V4T3S2R1QP"_qs,
                                u"01HZX0T0000000000000000000"_qs }));
        QCOMPARE(self.relations().value(u"01HZX0T0000000000000000000"_qs), u"Blocked");
        // The third user has neither avatar nor status text, which must read as absent and not as
        // empty text.
        QVERIFY(!users.at(2).avatarId());
        QCOMPARE(users.at(2).presence(), u"Idle");
        QVERIFY(!users.at(2).statusText());
        QCOMPARE(users.at(1).relationship(), u"Friend");
    }

    void spaceWithRoles()
    {
        const QList<StoatServer> servers = readRows<StoatServer>(m_ready, "servers");
        QCOMPARE(servers.size(), 1);
        const StoatServer &server = servers.first();
        QCOMPARE(server.name(), u"深夜读书会");
        QCOMPARE(server.ownerId(), me);
        QCOMPARE(server.iconId(), u"icon_reading");
        QCOMPARE(server.bannerId(), u"banner_reading");
        QCOMPARE(server.channelIds().size(), 3);
        QCOMPARE(server.categories().size(), 2);
        QCOMPARE(server.categories().at(1).channelIds(),
                 QStringList { u"01HZX1B1VOICE0000000000000"_qs });
        // Permissions are compared as decimal text, so every digit counts.
        QCOMPARE(server.defaultPermissions()->toDecimal(), u"4000000000000");
        QVERIFY(server.discoverable());
        // Roles keep the space's order, not sorted by id or rank.
        QCOMPARE(server.roles().keys(),
                 (QStringList { u"01HZX1R9MOD000000000000000"_qs, u"01HZX1R1MEMBER000000000000"_qs,
                                u"01HZX1R5ADMIN0000000000000"_qs }));
        const StoatRole admin = server.roles().value(u"01HZX1R5ADMIN0000000000000"_qs);
        // This is 2^63 - 1. A reader going through a double would round it up to
        // 9223372036854775808 and fail here.
        QCOMPARE(admin.permissions(), u"9223372036854775807");
        QCOMPARE(admin.rank(), 0);
        QVERIFY(!admin.colour());
        // 8396800 is 8388608 + 8192, so two bits are set: 23 and 13.
        QCOMPARE(server.roles().value(u"01HZX1R9MOD000000000000000"_qs).permissions(), u"8396800");
    }

    void channels()
    {
        const QList<StoatChannel> channels = readRows<StoatChannel>(m_ready, "channels");
        QCOMPARE(channels.size(), 6);
        const StoatChannel &text = channels.at(0);
        QCOMPARE(text.serverId(), space);
        QCOMPARE(text.defaultPermissions()->deny().toDecimal(), u"8388608");
        QCOMPARE(
            text.rolePermissions().keys(),
            (QStringList { u"01HZX1R9MOD000000000000000"_qs, u"01HZX1R1MEMBER000000000000"_qs }));
        QVERIFY(channels.at(1).isVoice());
        QVERIFY(!text.isVoice());
        QCOMPARE(channels.at(2)
                     .rolePermissions()
                     .value(u"01HZX1R1MEMBER000000000000"_qs)
                     .deny()
                     .toDecimal(),
                 u"2097152");

        // The title function looks the peer up by user id, so the list of rows is turned into a
        // table first.
        QHash<QString, StoatUser> users;
        for (const StoatUser &user : readRows<StoatUser>(m_ready, "users"))
            users.insert(user.id(), user);
        const StoatChannel &dm = channels.at(3);
        QVERIFY(StoatChannelDm::isDm(dm));
        // The channel itself reads with the placeholder name. The title then depends on who looks:
        // each side sees the other's username.
        QCOMPARE(dm.name(), u"未命名频道");
        QVERIFY(!dm.serverId());
        QCOMPARE(dmChannelDisplayName(dm, users, me), u"王强");
        QCOMPARE(dmChannelDisplayName(dm, users, wang), u"林晓");
        // A direct message with a name of its own shows that name whoever looks.
        QCOMPARE(dmChannelDisplayName(channels.at(4), users, me), u"周末爬山");
        // A text channel keeps its name, whatever users are passed along.
        QCOMPARE(dmChannelDisplayName(text, users, me), u"闲聊");
        QVERIFY(!StoatChannelDm::isDm(channels.at(5)));
    }

    void members()
    {
        const QList<StoatMember> members = readRows<StoatMember>(m_ready, "members");
        QCOMPARE(members.size(), 2);
        // A member has no single id of its own here: the key is the space id, a colon and the user
        // id.
        QCOMPARE(members.at(0).key(), space + u':' + me);
        QVERIFY(!members.at(0).nickname());
        QVERIFY(!members.at(0).isTimedOut());
        QVERIFY(members.at(0).canPublish());
        const StoatMember &wangMember = members.at(1);
        QCOMPARE(wangMember.nickname(), u"强哥");
        QCOMPARE(
            wangMember.roles(),
            (QStringList { u"01HZX1R1MEMBER000000000000"_qs, u"01HZX1R9MOD000000000000000"_qs }));
        // A timeout takes away publishing but not receiving, so the two must be checked
        // separately.
        QVERIFY(wangMember.isTimedOut());
        QVERIFY(!wangMember.canPublish());
        QVERIFY(wangMember.canReceive());
    }

    void messages()
    {
        const QList<StoatMessage> messages = readRows<StoatMessage>(m_ready, "messages");
        QCOMPARE(messages.size(), 3);
        const StoatMessage &first = messages.at(0);
        QVERIFY(first.pinned());
        QCOMPARE(first.mentions(), QStringList { me });
        QCOMPARE(first.replies(), QStringList { u"01HZX2M10000000000000000ZZ"_qs });
        QCOMPARE(first.editedAt(), u"2024-06-01T13:00:00.000Z");
        // Reactions keep a fixed order as well, which a plain hash would not guarantee.
        QCOMPARE(first.reactions().keys(), (QStringList { u"👍"_qs, u"📚"_qs, u"❤️"_qs }));
        QCOMPARE(first.reactions().value(u"📚"_qs).size(), 2);
        QCOMPARE(first.attachments().size(), 2);
        // The kinds of attachment are told apart by separate flags, so the first is also checked
        // for not being audio.
        QVERIFY(first.attachments().at(0).isImage());
        QVERIFY(!first.attachments().at(0).isAudio());
        QVERIFY(first.attachments().at(1).isAudio());
        QVERIFY(first.sentAt().has_value());
        // The rows are expected in the order they were sent.
        QVERIFY(*messages.at(0).sentAt() < *messages.at(1).sentAt());
        QCOMPARE(messages.at(2).systemType(), u"user_joined");
        // A character outside the basic plane, such as 👍, counts as two here.
        QVERIFY(messages.at(1).content().size() == 6); // UTF-16 units
    }

private:
    // Filled once by initTestCase and only read afterwards.
    boost::json::object m_ready;
};

QTEST_GUILESS_MAIN(TestModelFixture)
#include "tst_model_fixture.moc"
