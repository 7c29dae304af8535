/*
 * Checks how a user's permissions are worked out from a space, its roles, the member and a
 * channel's overrides. Helpers build the space and the channel from small JSON texts, so parsing
 * is exercised along with resolveServerPermissions, resolveChannelPermissions and topRoleRank.
 * Space permissions are the defaults joined with the member's roles; a channel then applies its
 * default override and after it the role overrides, ending with the highest role. An owner gets
 * every bit, and missing defaults give a set that is not known.
 */
#include "core/permissions/channel_permissions.h"
#include "core/permissions/permission_bit.h"
#include "permission_test_utils.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;
using namespace Qt::StringLiterals;
using zuvo::testing::bitsOf;

namespace {

// Gives the bits as one decimal number, the form the JSON uses: bits 20 and 22 are 1048576 +
// 4194304 = 5242880.
QString decimal(std::initializer_list<int> bitNumbers)
{
    return bitsOf(bitNumbers).toDecimal();
}

// A space owned by "owner"; `defaults` is the raw JSON of
// "default_permissions" (left out when empty), `roles` of "roles".
StoatServer space(const QString &defaults, const QString &roles,
                  const QString &owner = QStringLiteral("owner"))
{
    // Both placeholders are filled in one call, so a "%1" inside the roles text would not be
    // replaced by mistake.
    QString json = QStringLiteral(R"({"_id": "S", "owner": "%1", "roles": %2)").arg(owner, roles);
    // The text goes in unquoted, so the caller picks the JSON type: digits make a number, quoted
    // digits a string, and null a JSON null.
    if (!defaults.isEmpty())
        json += QStringLiteral(R"(, "default_permissions": %1)").arg(defaults);
    json += u'}';
    return StoatServer::fromJson(boost::json::parse(json.toStdString()));
}

StoatChannel channel(const QString &fieldsJson)
{
    // `fieldsJson` is a list of "key": value pairs without braces; the comma is added only when
    // there are any, as a trailing one would not parse.
    const QString json
        = QStringLiteral(R"({"_id": "C", "server": "S", "channel_type": "TextChannel"%1})")
              .arg(fieldsJson.isEmpty() ? QString() : QStringLiteral(", ") + fieldsJson);
    return StoatChannel::fromJson(boost::json::parse(json.toStdString()));
}

std::optional<StoatMember> member(bool present, const QStringList &roles)
{
    // No member at all is a different case from a member with an empty role list, and the
    // resolvers take both.
    if (!present)
        return std::nullopt;
    StoatMember::Fields fields;
    fields.serverId = QStringLiteral("S");
    fields.userId = QStringLiteral("me");
    fields.roles = roles;
    return StoatMember(std::move(fields));
}

// "a" holds the bits an override allows and "d" those it denies: rule({ 22 }, {}) gives {"a":
// 4194304, "d": 0}.
QString rule(std::initializer_list<int> allow, std::initializer_list<int> deny)
{
    return QStringLiteral(R"({"a": %1, "d": %2})").arg(decimal(allow), decimal(deny));
}

// Roles shared by the channel cases: A outranks B; C and D share a rank.
const QString channelRoles = QStringLiteral(R"({
    "A": {"name": "A", "rank": 1, "permissions": "0"},
    "B": {"name": "B", "rank": 2, "permissions": "0"},
    "C": {"name": "C", "rank": 5, "permissions": "0"},
    "D": {"name": "D", "rank": 5, "permissions": "0"}
})");

} // namespace

class TestChannelPermissions : public QObject
{
    Q_OBJECT

private slots:
    void serverPermissions_data()
    {
        QTest::addColumn<QString>("defaults");
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("hasMember");
        QTest::addColumn<QStringList>("memberRoles");
        QTest::addColumn<PermissionBits>("expectedBits");
        QTest::addColumn<bool>("expectedKnown");

        // "mod" carries its permissions as a string and "voice" as a number, so both JSON forms
        // are read; "broken" holds text that is no number.
        const QString roles = QStringLiteral(R"({
            "mod": {"rank": 1, "permissions": "%1"},
            "voice": {"rank": 2, "permissions": %2},
            "broken": {"rank": 3, "permissions": "not a number"}
        })")
                                  .arg(decimal({ 7, 23 }), decimal({ 31, 33, 40 }));
        const QString defaults = decimal({ 20, 22 });

        // Ownership is enough by itself: there is no member here, and the defaults hold just bits
        // 20 and 22.
        QTest::newRow("owner holds bits 0-52") << defaults << roles << "owner" << false
                                               << QStringList() << permissionBitsAll() << true;
        // Being the owner is decided before the missing defaults could make the result not known.
        QTest::newRow("owner without default permissions")
            << QString() << roles << "owner" << true << QStringList { u"mod"_s }
            << permissionBitsAll() << true;
        // The bits of mod and voice are dropped too: without the defaults the result would be
        // partial, so it is empty and not known.
        QTest::newRow("no default permissions: not known")
            << QString() << roles << "me" << true << QStringList { u"mod"_s, u"voice"_s }
            << PermissionBits() << false;
        QTest::newRow("null default permissions: not known")
            << QStringLiteral("null") << roles << "me" << true << QStringList { u"mod"_s }
            << PermissionBits() << false;
        QTest::newRow("no member: default permissions")
            << defaults << roles << "me" << false << QStringList() << bitsOf({ 20, 22 }) << true;
        // A default of 0 gives the same empty bits as missing defaults; only the flag keeps the
        // two apart.
        QTest::newRow("default 0 is known") << QStringLiteral("0") << roles << "me" << true
                                            << QStringList() << PermissionBits() << true;
        // Defaults 20 and 22, voice 31, 33 and 40, mod 7 and 23: the result is the union, so the
        // order of the roles has no effect.
        QTest::newRow("roles OR into defaults, bits above 31 too")
            << defaults << roles << "me" << true << QStringList { u"voice"_s, u"mod"_s }
            << bitsOf({ 7, 20, 22, 23, 31, 33, 40 }) << true;
        QTest::newRow("unknown role adds nothing")
            << defaults << roles << "me" << true << QStringList { u"ghost"_s, u"mod"_s }
            << bitsOf({ 7, 20, 22, 23 }) << true;
        QTest::newRow("unreadable role permissions add nothing")
            << defaults << roles << "me" << true << QStringList { u"broken"_s }
            << bitsOf({ 20, 22 }) << true;
        // Bit 60 is beyond the 53 bits a double holds exactly, so bit 22 would be lost if the text
        // were read through one.
        QTest::newRow("wide default permissions as text")
            << QStringLiteral("\"%1\"").arg(decimal({ 22, 60 })) << roles << "me" << true
            << QStringList() << bitsOf({ 22, 60 }) << true;
    }
    void serverPermissions()
    {
        QFETCH(QString, defaults);
        QFETCH(QString, roles);
        QFETCH(QString, userId);
        QFETCH(bool, hasMember);
        QFETCH(QStringList, memberRoles);
        QFETCH(PermissionBits, expectedBits);
        QFETCH(bool, expectedKnown);

        // The resolver needs no channel; the same rules give the starting point for the channel
        // cases further down.
        const ChannelPermissionSet set = resolveServerPermissions(
            userId, member(hasMember, memberRoles), space(defaults, roles));
        // Compared as decimal text so that a failure prints both values.
        QCOMPARE(set.bits().toDecimal(), expectedBits.toDecimal());
        QCOMPARE(set.known(), expectedKnown);
    }

    // A space whose owner is unknown ("") has no owner: an empty user id is
    // not it.
    void emptyUserIdIsNoOwner()
    {
        // User id and owner are both empty and would compare equal; the result must be the plain
        // defaults, not every bit.
        const StoatServer ownerless = space(decimal({ 22 }), QStringLiteral("{}"), QString());
        const ChannelPermissionSet set
            = resolveServerPermissions(QString(), std::nullopt, ownerless);
        QCOMPARE(set.bits().toDecimal(), decimal({ 22 }));
        QVERIFY(set.known());
    }

    void channelPermissions_data()
    {
        QTest::addColumn<QString>("defaults");
        QTest::addColumn<QString>("channelFields");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("hasMember");
        QTest::addColumn<QStringList>("memberRoles");
        QTest::addColumn<PermissionBits>("expectedBits");
        QTest::addColumn<bool>("expectedKnown");

        // The roles in channelRoles grant nothing themselves, so each channel row starts from bits
        // 20 and 22 and any change comes from an override.
        const QString defaults = decimal({ 20, 22 });
        const QString allowSend = rule({ 22 }, {});
        const QString denySend = rule({}, { 22 });
        // Wraps the entries, each a role id with its rule, as the channel's "role_permissions"
        // object.
        const auto roleOverrides = [](const QString &entries) {
            return QStringLiteral(R"("role_permissions": {%1})").arg(entries);
        };

        QTest::newRow("no overrides: space permissions")
            << defaults << QString() << "me" << true << QStringList { u"A"_s } << bitsOf({ 20, 22 })
            << true;
        // Denying bit 22 takes nothing from an owner: overrides are not applied to one.
        QTest::newRow("owner keeps every bit despite a denying default override")
            << defaults << QStringLiteral(R"("default_permissions": %1)").arg(denySend) << "owner"
            << false << QStringList() << permissionBitsAll() << true;
        QTest::newRow("owner keeps every bit despite a denying role override")
            << defaults << roleOverrides(QStringLiteral(R"("A": %1)").arg(rule({}, { 20, 22 })))
            << "owner" << true << QStringList { u"A"_s } << permissionBitsAll() << true;
        // The override allows bit 22, yet the result stays empty: overrides are not laid over
        // permissions that are not known.
        QTest::newRow("unknown space permissions returned unchanged")
            << QString() << QStringLiteral(R"("default_permissions": %1)").arg(allowSend) << "me"
            << true << QStringList { u"A"_s } << PermissionBits() << false;
        // From 20 and 22, allowing 23 and 33 and denying 20 leaves 22, 23 and 33.
        QTest::newRow("default override allows and denies")
            << defaults
            << QStringLiteral(R"("default_permissions": %1)").arg(rule({ 23, 33 }, { 20 })) << "me"
            << true << QStringList() << bitsOf({ 22, 23, 33 }) << true;
        // The default override removes 22 and leaves 20, then role B gives 22 back. In the
        // opposite order the result would be 20 alone.
        QTest::newRow("role override after the default override")
            << defaults
            << QStringLiteral(R"("default_permissions": %1, %2)")
                   .arg(denySend, roleOverrides(QStringLiteral(R"("B": %1)").arg(allowSend)))
            << "me" << true << QStringList { u"B"_s } << bitsOf({ 20, 22 }) << true;
        // A smaller rank number is a higher role, and its override is applied last: B allows 22,
        // then A takes it away, leaving 20.
        QTest::newRow("higher role wins: A (rank 1) denies, B (rank 2) allows")
            << defaults
            << roleOverrides(QStringLiteral(R"("A": %1, "B": %2)").arg(denySend, allowSend)) << "me"
            << true << QStringList { u"A"_s, u"B"_s } << bitsOf({ 20 }) << true;
        QTest::newRow("higher role wins whatever the member's order")
            << defaults
            << roleOverrides(QStringLiteral(R"("B": %1, "A": %2)").arg(allowSend, denySend)) << "me"
            << true << QStringList { u"B"_s, u"A"_s } << bitsOf({ 20 }) << true;
        // With the rules swapped, B denies first and A allows after it. Next to the rows above,
        // this shows that rank decides, not a general preference for denying.
        QTest::newRow("higher role wins: A allows, B denies")
            << defaults
            << roleOverrides(QStringLiteral(R"("A": %1, "B": %2)").arg(allowSend, denySend)) << "me"
            << true << QStringList { u"A"_s, u"B"_s } << bitsOf({ 20, 22 }) << true;
        // C and D both have rank 5, so the member's own order decides: C allows 22, then D denies
        // it. Sorting by rank must therefore be stable; the next row turns the order round.
        QTest::newRow("equal ranks keep the member's order: D last")
            << defaults
            << roleOverrides(QStringLiteral(R"("C": %1, "D": %2)").arg(allowSend, denySend)) << "me"
            << true << QStringList { u"C"_s, u"D"_s } << bitsOf({ 20 }) << true;
        QTest::newRow("equal ranks keep the member's order: C last")
            << defaults
            << roleOverrides(QStringLiteral(R"("C": %1, "D": %2)").arg(allowSend, denySend)) << "me"
            << true << QStringList { u"D"_s, u"C"_s } << bitsOf({ 20, 22 }) << true;
        // "ghost" is listed first, so keeping the member's order would leave 20 alone. As rank 0
        // it comes after A and its allow stands. topRoleRank treats such a role differently and
        // skips it.
        QTest::newRow("role unknown to the space counts as rank 0, applied after rank 1")
            << defaults
            << roleOverrides(QStringLiteral(R"("ghost": %1, "A": %2)").arg(allowSend, denySend))
            << "me" << true << QStringList { u"ghost"_s, u"A"_s } << bitsOf({ 20, 22 }) << true;
        QTest::newRow("overrides of roles the member lacks are ignored")
            << defaults << roleOverrides(QStringLiteral(R"("A": %1)").arg(denySend)) << "me" << true
            << QStringList { u"B"_s } << bitsOf({ 20, 22 }) << true;
        // The default override adds 23. Role A's denial of 22 has no effect, since without a
        // member there are no roles to match.
        QTest::newRow("no member: only the default override")
            << defaults
            << QStringLiteral(R"("default_permissions": %1, %2)")
                   .arg(rule({ 23 }, {}), roleOverrides(QStringLiteral(R"("A": %1)").arg(denySend)))
            << "me" << false << QStringList() << bitsOf({ 20, 22, 23 }) << true;
        // From 20 and 22, role B adds 33 and 40 and removes 22.
        QTest::newRow("bits above 31 in overrides")
            << defaults << roleOverrides(QStringLiteral(R"("B": %1)").arg(rule({ 33, 40 }, { 22 })))
            << "me" << true << QStringList { u"B"_s } << bitsOf({ 20, 33, 40 }) << true;
    }
    void channelPermissions()
    {
        QFETCH(QString, defaults);
        QFETCH(QString, channelFields);
        QFETCH(QString, userId);
        QFETCH(bool, hasMember);
        QFETCH(QStringList, memberRoles);
        QFETCH(PermissionBits, expectedBits);
        QFETCH(bool, expectedKnown);

        const ChannelPermissionSet set = resolveChannelPermissions(channel(channelFields), userId,
                                                                   member(hasMember, memberRoles),
                                                                   space(defaults, channelRoles));
        QCOMPARE(set.bits().toDecimal(), expectedBits.toDecimal());
        QCOMPARE(set.known(), expectedKnown);
        // Also ties the named getter to the resolved bits: it must be false when the set is not
        // known.
        QCOMPARE(set.canSendMessage(),
                 expectedKnown && expectedBits.testBit(PermissionBit::SendMessage));
    }

    void topRank_data()
    {
        QTest::addColumn<bool>("hasMember");
        QTest::addColumn<QStringList>("memberRoles");
        QTest::addColumn<int>("expected"); // -1 for none

        // The top rank is the smallest number among the member's roles, so 1 beats 3 although
        // "three" is listed first.
        QTest::newRow("ranks 3 and 1") << true << QStringList { u"three"_s, u"one"_s } << 1;
        QTest::newRow("one role") << true << QStringList { u"three"_s } << 3;
        QTest::newRow("unknown roles skipped")
            << true << QStringList { u"ghost"_s, u"three"_s } << 3;
        // Rank 0 must come back as a value and not be mistaken for having no rank.
        QTest::newRow("rank 0 is a rank") << true << QStringList { u"zero"_s, u"one"_s } << 0;
        QTest::newRow("no roles") << true << QStringList() << -1;
        QTest::newRow("only unknown roles") << true << QStringList { u"ghost"_s } << -1;
        QTest::newRow("no member") << false << QStringList() << -1;
    }
    void topRank()
    {
        QFETCH(bool, hasMember);
        QFETCH(QStringList, memberRoles);
        QFETCH(int, expected);

        // These roles carry no permissions, as only their ranks matter here.
        const StoatServer server = space(QStringLiteral("0"), QStringLiteral(R"({
            "one": {"rank": 1}, "three": {"rank": 3}, "zero": {"rank": 0}
        })"));
        const std::optional<qint64> rank = topRoleRank(server, member(hasMember, memberRoles));
        // Checks that a rank is present exactly when the row expects one; the value is compared
        // only then, because an empty optional must not be read.
        QCOMPARE(rank.has_value(), expected >= 0);
        if (rank)
            QCOMPARE(*rank, qint64(expected));
    }
};

QTEST_MAIN(TestChannelPermissions)
#include "tst_channel_permissions.moc"
