/*
 * Tests how a channel and its permission overrides are read from JSON, and how an override changes
 * a set of bits. Small JSON texts go through read, and overrides are rendered by describe so that
 * they compare as one string. The cases show two attitudes side by side: wrongly typed channel
 * fields raise JsonTypeError, while unusable overrides are dropped without an error. The last test
 * leaves JSON aside and checks the order in which deny and allow are applied.
 */
#include "core/models/json_reader.h"
#include "core/models/stoat_channel.h"
#include "core/models/stoat_channel_dm.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

StoatChannel read(const QString &json)
{
    return StoatChannel::fromJson(boost::json::parse(json.toStdString()));
}

// Gives allow and deny as "allow/deny" in decimal. An override of two zeros shows as "0/0" and so
// stays distinct from "none".
QString describe(const std::optional<StoatPermissionOverride> &override)
{
    return override ? override->allow().toDecimal() + u'/' + override->deny().toDecimal()
                    : QStringLiteral("none");
}

} // namespace

class TestStoatChannel : public QObject
{
    Q_OBJECT

private slots:
    void readsTextChannel()
    {
        const StoatChannel channel
            = read(QStringLiteral(R"({"_id": "C1", "channel_type": "TextChannel",
            "server": "S1", "name": "闲聊", "description": 42, "recipients": [],
            "default_permissions": {"a": 0, "d": 1048576}})"));
        QCOMPARE(channel.id(), u"C1");
        QCOMPARE(channel.name(), u"闲聊");
        QCOMPARE(channel.serverId(), u"S1");
        QCOMPARE(channel.channelType(), u"TextChannel");
        QVERIFY(!channel.isVoice());
        // The description is converted: the number 42 becomes text, whereas a number as the name
        // is an error.
        QCOMPARE(channel.description(), u"42");
        QCOMPARE(describe(channel.defaultPermissions()), u"0/1048576");
        QVERIFY(channel.rolePermissions().isEmpty());
    }

    void name_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name"); // "!" for a type error
        // The rows follow an order of preference: the channel's own name, then the recipient's
        // username, then the placeholder. Null counts as missing and moves on to the next.
        QTest::newRow("own name") << R"({"name": "a", "recipient": {"username": "b"}})"
                                  << "a";
        QTest::newRow("recipient's name") << R"({"recipient": {"username": "b"}})"
                                          << "b";
        QTest::newRow("null name, recipient") << R"({"name": null, "recipient": {"username": "b"}})"
                                              << "b";
        QTest::newRow("neither") << R"({})"
                                 << "未命名频道";
        QTest::newRow("recipient without username") << R"({"recipient": {}})"
                                                    << "未命名频道";
        // A wrong type does not move on to the next choice: it fails, even though a placeholder
        // would be at hand.
        QTest::newRow("name not text") << R"({"name": 5})"
                                       << "!";
        QTest::newRow("recipient not object") << R"({"recipient": "b"})"
                                              << "!";
        QTest::newRow("recipient username not text") << R"({"recipient": {"username": 1}})"
                                                     << "!";
    }

    void name()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        // The throwing rows return here, since read would throw again in the comparison below.
        if (name == u"!") {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json));
            return;
        }
        QCOMPARE(read(json).name(), name);
    }

    void isVoice_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("voice");
        // Any "voice" value other than null marks a voice channel, even false. Only when it is
        // missing or null does the channel type decide.
        QTest::newRow("voice false still voice")
            << R"({"channel_type": "TextChannel", "voice": false})" << true;
        QTest::newRow("voice object") << R"({"voice": {"max_users": 5}})" << true;
        QTest::newRow("voice null falls back")
            << R"({"channel_type": "TextChannel", "voice": null})" << false;
        QTest::newRow("VoiceChannel type") << R"({"channel_type": "VoiceChannel"})" << true;
        QTest::newRow("TextChannel type") << R"({"channel_type": "TextChannel"})" << false;
        QTest::newRow("nothing") << R"({})" << false;
    }

    void isVoice()
    {
        QFETCH(QString, json);
        QFETCH(bool, voice);
        QCOMPARE(read(json).isVoice(), voice);
    }

    void wronglyTypedFieldsFail_data()
    {
        QTest::addColumn<QString>("json");
        // One wrong field per row, with the others left out, so the error comes from the field
        // named.
        QTest::newRow("_id") << R"({"_id": 1})";
        QTest::newRow("server") << R"({"server": 1})";
        QTest::newRow("channel_type") << R"({"channel_type": 1})";
        QTest::newRow("role_permissions as list") << R"({"role_permissions": []})";
        QTest::newRow("recipients as text") << R"({"recipients": "U1"})";
        QTest::newRow("not an object") << R"("C1")";
    }

    void wronglyTypedFieldsFail()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json));
    }

    void missingFieldsTakeDefaults()
    {
        // Three fields are null and the rest are missing. Optional fields must read as absent,
        // while the id and the type become empty text.
        const StoatChannel channel = read(QStringLiteral(
            R"({"server": null, "description": null, "default_permissions": null})"));
        QVERIFY(channel.id().isEmpty());
        QVERIFY(!channel.serverId());
        QVERIFY(channel.channelType().isEmpty());
        QVERIFY(!channel.description());
        QVERIFY(!channel.defaultPermissions());
        QVERIFY(channel.recipients().isEmpty());
    }

    void rolePermissionsKeepOrderAndDropNonOverrides()
    {
        // R5, R3 and R0 go, because neither side holds a usable number: R5 is empty, R3 is text,
        // and R0 has an empty text and a null. R1 stays, since an explicit zero is a value. The
        // rest keep the order of the JSON, not that of their names.
        const StoatChannel channel = read(QStringLiteral(R"({"role_permissions": {
            "R9": {"a": 1, "d": 2}, "R1": {"a": 0, "d": 0}, "R5": {}, "R3": "x",
            "R2": {"a": "36028797018963968"}, "R0": {"a": "", "d": null}, "R7": {"d": 4}}})"));
        QCOMPARE(channel.rolePermissions().keys(),
                 (QStringList { u"R9"_qs, u"R1"_qs, u"R2"_qs, u"R7"_qs }));
        QCOMPARE(describe(*channel.rolePermissions().find(u"R1"_qs)), u"0/0");
        // The bits arrive as text here, and 36028797018963968 is 2^55, a single bit. The missing
        // deny side counts as 0.
        QCOMPARE(describe(*channel.rolePermissions().find(u"R2"_qs)), u"36028797018963968/0");
        QCOMPARE(describe(*channel.rolePermissions().find(u"R7"_qs)), u"0/4");
    }

    void overrideFromAnyValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // An override exists as soon as one side is usable, and the other side then counts as 0.
        // With neither side usable there is none.
        QTest::newRow("both") << R"({"a": 3, "d": 4})"
                              << "3/4";
        QTest::newRow("decimal text allow") << R"({"a": "1024"})"
                                            << "1024/0";
        // Empty text is not read as zero, otherwise the result would be "0/0".
        QTest::newRow("empty text allow") << R"({"a": ""})"
                                          << "none";
        QTest::newRow("junk both") << R"({"a": "x", "d": true})"
                                   << "none";
        // The unreadable allow does not spoil the deny: the result is "0/2".
        QTest::newRow("junk allow, deny ok") << R"({"a": "x", "d": 2})"
                                             << "0/2";
        // Fractions are cut, not rounded: 3.9 gives 3 and 1.2 gives 1.
        QTest::newRow("fractions") << R"({"a": 3.9, "d": 1.2})"
                                   << "3/1";
        QTest::newRow("empty object") << R"({})"
                                      << "none";
        // Values that are not objects give no override and raise no error, unlike the channel's
        // own fields.
        QTest::newRow("number") << R"(5)"
                                << "none";
        QTest::newRow("null") << R"(null)"
                              << "none";
        QTest::newRow("list") << R"([1, 2])"
                              << "none";
    }

    void overrideFromAnyValue()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(
            describe(StoatPermissionOverride::fromJson(boost::json::parse(json.toStdString()))),
            expected);
    }

    void overrideAppliesDenyThenAllow()
    {
        // Starting from 1011 with bit 70, deny clears the two low bits and bit 70, which leaves
        // 1000. Allow then adds 0100, giving 1100, which is 12. Bit 70 lies beyond a 64-bit
        // integer, so the result is right only if the wider bits are handled too.
        const StoatPermissionOverride override(PermissionBits(0b0100),
                                               PermissionBits(0b0011) | PermissionBits::bit(70));
        QCOMPARE(override.applyTo(PermissionBits(0b1011) | PermissionBits::bit(70)).toDecimal(),
                 u"12");
        // Allow wins over deny of the same bit.
        const StoatPermissionOverride both(PermissionBits(1), PermissionBits(1));
        // Deny clears bit 0 first and allow sets it again, so the result is 1. The opposite order
        // would give 0.
        QCOMPARE(both.applyTo(PermissionBits(0)).toDecimal(), u"1");
    }
};

QTEST_GUILESS_MAIN(TestStoatChannel)
#include "tst_stoat_channel.moc"
