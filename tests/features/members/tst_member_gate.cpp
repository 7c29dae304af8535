/*
 * Runs two data tables against the rules for moderating a member. The first calls outranks with
 * bare ranks, so rank comparison is tested apart from anything else. The second builds a space,
 * the acting user's member entry and a permission set for each row, makes a MemberGate from them
 * and asks it two questions: which actions it allows on the target, and whether the target can be
 * managed at all. The actions are folded into a short string so that one comparison covers all
 * five flags.
 */
#include "core/permissions/permission_bit.h"
#include "features/members/member_gate.h"
#include "permission_test_utils.h"

#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using zuvo::testing::bitsOf;

namespace {

const QString ownerId = QStringLiteral("OWNER");
const QString actorId = QStringLiteral("ACTOR");
const QString memberId = QStringLiteral("MEMBER");

// A smaller rank number stands higher: "hi" has rank 1 and outranks "mid" with rank 2. The role
// ids equal their names, so the tables can pass "hi" or "mid" straight to member().
StoatServer space(bool withRoles)
{
    const char *roles = withRoles ? R"({"hi": {"name": "hi", "rank": 1},
                                        "mid": {"name": "mid", "rank": 2},
                                        "lo": {"name": "lo", "rank": 3}})"
                                  : "{}";
    // The role text replaces %1 as raw JSON, so it must be a complete object. "{}" therefore gives
    // a space that parses normally but has no roles.
    return StoatServer::fromJson(boost::json::parse(
        QStringLiteral(R"({"_id": "S", "owner": "OWNER", "name": "S", "roles": %1,
                           "default_permissions": 0})")
            .arg(QLatin1String(roles))
            .toStdString()));
}

// Builds a member entry in space "S", matching the id that space() uses.
std::optional<StoatMember> member(const QString &userId, const QStringList &roles)
{
    // The one-element list "-" stands for a missing entry, which differs from an empty list: that
    // yields a real member holding no roles.
    if (roles == QStringList { QStringLiteral("-") })
        return std::nullopt;
    boost::json::array roleIds;
    for (const QString &role : roles)
        roleIds.emplace_back(role.toStdString());
    return StoatMember::fromJson(boost::json::object {
        { "_id", boost::json::object { { "server", "S" }, { "user", userId.toStdString() } } },
        { "roles", roleIds } });
}

// "n" nickname, "r" roles, "t" timeout, "k" kick, "b" ban.
QString letters(const MemberActions &actions)
{
    QString text;
    text += actions.nickname ? QStringLiteral("n") : QString();
    text += actions.roles ? QStringLiteral("r") : QString();
    text += actions.timeout ? QStringLiteral("t") : QString();
    text += actions.kick ? QStringLiteral("k") : QString();
    text += actions.ban ? QStringLiteral("b") : QString();
    return text;
}

// ManageRoles is left out on purpose of this set: the "missing bit" row shows that it yields none
// of the five actions.
const PermissionBits allModeration = bitsOf(
    { PermissionBit::ManageNicknames, PermissionBit::AssignRoles, PermissionBit::TimeoutMembers,
      PermissionBit::KickMembers, PermissionBit::BanMembers });

} // namespace

// Who may moderate whom: the owner, or a holder of the bit who outranks the
// member; never one's own row or the owner's.
class TestMemberGate : public QObject
{
    Q_OBJECT

private slots:
    void outranking_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<qint64>("mine"); // -1: no role
        QTest::addColumn<qint64>("theirs");
        QTest::addColumn<bool>("expected");

        // The owner flag decides before ranks do: the owner holds no role here and still stands
        // over rank 1.
        QTest::newRow("owner over a higher role") << true << qint64(-1) << qint64(1) << true;
        QTest::newRow("higher role") << false << qint64(1) << qint64(2) << true;
        QTest::newRow("equal rank") << false << qint64(2) << qint64(2) << false;
        QTest::newRow("lower role") << false << qint64(3) << qint64(2) << false;
        // A member without a role sits below every ranked one, so even rank 9 is enough.
        QTest::newRow("any role over none") << false << qint64(9) << qint64(-1) << true;
        // Two users without roles do not outrank each other; having no rank is not a rank that
        // beats another.
        QTest::newRow("no role") << false << qint64(-1) << qint64(-1) << false;
    }
    void outranking()
    {
        QFETCH(bool, owner);
        QFETCH(qint64, mine);
        QFETCH(qint64, theirs);
        QFETCH(bool, expected);
        // Maps the table's -1 to an empty optional, since outranks takes a missing role as nullopt
        // and not as a negative number.
        const auto rank = [](qint64 value) {
            return value < 0 ? std::nullopt : std::optional<qint64>(value);
        };
        QCOMPARE(outranks(owner, rank(mine), rank(theirs)), expected);
    }

    void gate_data()
    {
        // The values streamed into each row below must follow this column order and these exact
        // types, and gate() fetches them by the same names.
        QTest::addColumn<QString>("actor"); // the acting user's id
        QTest::addColumn<QStringList>("actorRoles");
        QTest::addColumn<PermissionBits>("bits");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("spaceRoles");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("targetRoles"); // "-": no member entry
        QTest::addColumn<QString>("actions");
        QTest::addColumn<bool>("manageable");

        const QStringList none;
        const QStringList hi { QStringLiteral("hi") };
        const QStringList mid { QStringLiteral("mid") };
        QTest::newRow("owner, member of a high role") << ownerId << none << PermissionBits() << true
                                                      << true << memberId << hi << "nrtkb" << true;
        // The two answers differ here: actionsOn still lists everything, while mayManage, which is
        // also given the target's id, refuses the row.
        QTest::newRow("owner's own row") << ownerId << none << PermissionBits() << true << true
                                         << ownerId << none << "nrtkb" << false;
        // By rank alone "hi" beats an owner without roles, so the actions are all present; the
        // refusal comes from mayManage.
        QTest::newRow("the owner's row for anyone") << actorId << hi << allModeration << true
                                                    << true << ownerId << none << "nrtkb" << false;
        QTest::newRow("acting user's own row")
            << actorId << hi << allModeration << true << true << actorId << hi << "" << false;
        QTest::newRow("higher rank, every bit")
            << actorId << hi << allModeration << true << true << memberId << mid << "nrtkb" << true;
        QTest::newRow("equal rank")
            << actorId << mid << allModeration << true << true << memberId << mid << "" << false;
        QTest::newRow("member without roles, timeout bit")
            << actorId << mid << bitsOf({ PermissionBit::TimeoutMembers }) << true << true
            << memberId << none << "t" << true;
        // With no entry the target counts as having no role, so "mid" outranks it and the kick bit
        // takes effect.
        QTest::newRow("member not loaded, kick bit")
            << actorId << mid << bitsOf({ PermissionBit::KickMembers }) << true << true << memberId
            << QStringList { QStringLiteral("-") } << "k" << true;
        QTest::newRow("kick without ban") << actorId << hi << bitsOf({ PermissionBit::KickMembers })
                                          << true << true << memberId << mid << "k" << true;
        QTest::newRow("missing bit") << actorId << hi << bitsOf({ PermissionBit::ManageRoles })
                                     << true << true << memberId << mid << "" << false;
        // All the bits are set, but the permission set is marked as not known, so none of them may
        // be used.
        QTest::newRow("set not known")
            << actorId << hi << allModeration << false << true << memberId << mid << "" << false;
        QTest::newRow("acting user without a role")
            << actorId << none << allModeration << true << true << memberId << none << "" << false;
        // The "r" is missing even for the owner, because a space without roles has nothing to
        // assign.
        QTest::newRow("owner, space without roles") << ownerId << none << PermissionBits() << true
                                                    << false << memberId << none << "ntkb" << true;
        // Two reasons lead to an empty result: the actor has no rank, and the space has no roles
        // for the single bit held to work on.
        QTest::newRow("only bit 9, space without roles")
            << actorId << none << bitsOf({ PermissionBit::AssignRoles }) << true << false
            << memberId << none << "" << false;
        QTest::newRow("only bit 9, space with roles")
            << actorId << hi << bitsOf({ PermissionBit::AssignRoles }) << true << true << memberId
            << none << "r" << true;
    }
    void gate()
    {
        QFETCH(QString, actor);
        QFETCH(QStringList, actorRoles);
        QFETCH(PermissionBits, bits);
        QFETCH(bool, known);
        QFETCH(bool, spaceRoles);
        QFETCH(QString, target);
        QFETCH(QStringList, targetRoles);
        QFETCH(QString, actions);
        QFETCH(bool, manageable);

        // The third argument is the actor's own entry, from which the gate can take its rank; the
        // bits come from the table and not from the space, whose default permissions are 0.
        const MemberGate gate(space(spaceRoles), actor, member(actor, actorRoles),
                              ChannelPermissionSet(bits, known));
        QCOMPARE(letters(gate.actionsOn(member(target, targetRoles))), actions);
        // The id is passed beside the entry because the entry may be empty, as in the "member not
        // loaded" row.
        QCOMPARE(gate.mayManage(target, member(target, targetRoles)), manageable);
    }
};

// No application object is created; the checks work on plain values and need no event loop. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestMemberGate)
#include "tst_member_gate.moc"
