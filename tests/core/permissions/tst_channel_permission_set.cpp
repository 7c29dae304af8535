/*
 * Checks ChannelPermissionSet, a set of permission bits paired with a flag that says whether they
 * are known. The tests build sets from chosen bits and read them in three ways: through allows(),
 * through the named getters by property name, and through bindings in a QML component. Throughout,
 * a set that is not known must deny everything, and bit numbers past 31 and 63 must work like the
 * low ones.
 */
#include "core/permissions/channel_permission_set.h"
#include "core/permissions/permission_bit.h"
#include "permission_test_utils.h"
#include "qml_harness.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QTest>

using namespace zuvo;
using zuvo::testing::bitsOf;

namespace {

// Reads a getter the way views do: by property name through the gadget's
// meta-object.
bool readGetter(const ChannelPermissionSet &set, const char *name)
{
    const QMetaObject &meta = ChannelPermissionSet::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    // A missing property would give an invalid variant, which toBool() turns into false, and the
    // checks that expect a denial would pass on a misspelt name. Aborting rules that out.
    if (index < 0)
        qFatal("no property %s", name);
    return meta.property(index).readOnGadget(&set).toBool();
}

// The same getters as the rows of getterReadsItsBit_data; a new single-bit getter belongs in both.
// canManageRoles is left out because it takes either of two bits and has its own test.
const char *const singleBitGetters[] = {
    "canManageChannel",  "canManageServer",   "canKickMembers",     "canBanMembers",
    "canTimeoutMembers", "canAssignRoles",    "canManageNicknames", "canViewChannel",
    "canSendMessage",    "canManageMessages", "canConnectVoice",    "canSpeak",
    "canMuteMembers",    "canDeafenMembers",  "canViewAuditLogs",
};

} // namespace

class TestChannelPermissionSet : public QObject
{
    Q_OBJECT

private slots:
    // Each getter reads its own bit and no other: set alone it allows, and
    // with every other bit set it does not.
    void getterReadsItsBit_data()
    {
        QTest::addColumn<QByteArray>("getter");
        QTest::addColumn<int>("bit");
        QTest::newRow("manage channel") << QByteArray("canManageChannel") << 0;
        QTest::newRow("manage server") << QByteArray("canManageServer") << 1;
        QTest::newRow("kick") << QByteArray("canKickMembers") << 6;
        QTest::newRow("ban") << QByteArray("canBanMembers") << 7;
        QTest::newRow("time out") << QByteArray("canTimeoutMembers") << 8;
        QTest::newRow("assign roles") << QByteArray("canAssignRoles") << 9;
        QTest::newRow("manage nicknames") << QByteArray("canManageNicknames") << 11;
        QTest::newRow("view channel") << QByteArray("canViewChannel") << 20;
        QTest::newRow("send") << QByteArray("canSendMessage") << 22;
        QTest::newRow("manage messages") << QByteArray("canManageMessages") << 23;
        QTest::newRow("connect voice") << QByteArray("canConnectVoice") << 30;
        // Bit 31 is the sign bit of a 32-bit integer and the rows after it lie beyond 32 bits, so
        // these fail if the bits are ever narrowed to an int.
        QTest::newRow("speak (bit 31)") << QByteArray("canSpeak") << 31;
        QTest::newRow("mute (bit 33)") << QByteArray("canMuteMembers") << 33;
        QTest::newRow("deafen (bit 34)") << QByteArray("canDeafenMembers") << 34;
        QTest::newRow("audit log (bit 40)") << QByteArray("canViewAuditLogs") << 40;
    }
    void getterReadsItsBit()
    {
        QFETCH(QByteArray, getter);
        QFETCH(int, bit);
        // Both sets are marked known, as otherwise every getter would answer false and the second
        // half of the test would prove nothing.
        const ChannelPermissionSet only(PermissionBits::bit(bit), true);
        // Together the two sets pin the getter to one bit: `only` fails if it reads a different
        // bit, `allBut` if it accepts any further one.
        const ChannelPermissionSet allBut(permissionBitsAll() & ~PermissionBits::bit(bit), true);
        QVERIFY(readGetter(only, getter.constData()));
        QVERIFY(!readGetter(allBut, getter.constData()));
        QVERIFY(only.allows(bit));
        QVERIFY(!allBut.allows(bit));
    }

    void manageRolesTakesEitherBit_data()
    {
        QTest::addColumn<PermissionBits>("bits");
        QTest::addColumn<bool>("expected");
        QTest::newRow("bit 2 alone") << bitsOf({ 2 }) << true;
        QTest::newRow("bit 3 alone") << bitsOf({ 3 }) << true;
        QTest::newRow("both") << bitsOf({ 2, 3 }) << true;
        // Bits 0, 1 and 4 to 6 surround the two that count, so a mask that is off by one or too
        // wide shows up here.
        QTest::newRow("neither, neighbours set") << bitsOf({ 0, 1, 4, 5, 6 }) << false;
    }
    void manageRolesTakesEitherBit()
    {
        QFETCH(PermissionBits, bits);
        QFETCH(bool, expected);
        QCOMPARE(ChannelPermissionSet(bits, true).canManageRoles(), expected);
        // The same bits allow nothing once the flag is false, which covers the two-bit getter for
        // the not-known case.
        QVERIFY(!ChannelPermissionSet(bits, false).canManageRoles());
    }

    // Not known allows nothing, whatever its bits; known with no bits allows
    // nothing either.
    void unknownAndEmptyAllowNothing_data()
    {
        QTest::addColumn<PermissionBits>("bits");
        QTest::addColumn<bool>("known");
        QTest::newRow("unknown()") << ChannelPermissionSet::unknown().bits() << false;
        // -1 sets every bit, so only the flag can be what denies here.
        QTest::newRow("every bit, not known") << PermissionBits(-1) << false;
        QTest::newRow("no bits, known") << PermissionBits() << true;
    }
    void unknownAndEmptyAllowNothing()
    {
        QFETCH(PermissionBits, bits);
        QFETCH(bool, known);
        const ChannelPermissionSet set(bits, known);
        for (const char *getter : singleBitGetters)
            QVERIFY2(!readGetter(set, getter), getter);
        QVERIFY(!set.canManageRoles());
        // Running to 69 goes past the end of a 64-bit word, so the bits above it are checked as
        // well.
        for (int bit = 0; bit < 70; ++bit)
            QVERIFY2(!set.allows(bit), qPrintable(QString::number(bit)));
    }

    void unknownHasNoBits()
    {
        QVERIFY(!ChannelPermissionSet::unknown().known());
        QVERIFY(ChannelPermissionSet::unknown().bits().isZero());
        // A default-constructed set is the unknown one, so a value nobody has filled in yet denies
        // everything.
        QCOMPARE(ChannelPermissionSet(), ChannelPermissionSet::unknown());
    }

    void allowsWideAndOddBitNumbers()
    {
        const ChannelPermissionSet everything(PermissionBits(-1), true);
        QVERIFY(everything.allows(52));
        // -1 stands for every bit however high, not for a 64-bit pattern: bit 200 reads as set.
        QVERIFY(everything.allows(200));
        // A negative number names no bit and is refused even when all bits are set.
        QVERIFY(!everything.allows(-1));

        // If bit numbers wrapped at 64, bit 64 would land on bit 0; the check that bit 0 is clear
        // catches that, and bit 63 catches a slip to the neighbour.
        const ChannelPermissionSet wide(PermissionBits::bit(64) | PermissionBits::bit(41), true);
        QVERIFY(wide.allows(64));
        QVERIFY(wide.allows(41));
        QVERIFY(!wide.allows(0));
        QVERIFY(!wide.allows(63));
    }

    void equalityComparesBitsAndFlag()
    {
        QCOMPARE(ChannelPermissionSet(bitsOf({ 22 }), true),
                 ChannelPermissionSet(bitsOf({ 22 }), true));
        // Equal bits with a different flag are different sets; the next check keeps the flag and
        // changes the bit.
        QVERIFY(!(ChannelPermissionSet(bitsOf({ 22 }), true)
                  == ChannelPermissionSet(bitsOf({ 22 }), false)));
        QVERIFY(!(ChannelPermissionSet(bitsOf({ 22 }), true)
                  == ChannelPermissionSet(bitsOf({ 23 }), true)));
    }

    // Views bind to the getters and name bits through the PermissionBit enum.
    void readableFromQml()
    {
        testing::QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
            import QtQuick
            import Zuvo
            Item {
                property channelPermissionSet perms
                readonly property bool speak: perms.canSpeak
                readonly property bool audit: perms.canViewAuditLogs
                readonly property bool send: perms.allows(PermissionBit.SendMessage)
                readonly property bool known: perms.known
            }
        )",
                          QUrl());
        // create() returns null when the QML does not compile, and errorString() then says why.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        // A default value is the unknown set.
        QVERIFY(!root->property("speak").toBool());
        // Every bit is set but the flag is false, so the bindings must still deny.
        root->setProperty("perms",
                          QVariant::fromValue(ChannelPermissionSet(PermissionBits(-1), false)));
        QVERIFY(!root->property("speak").toBool());
        QVERIFY(!root->property("send").toBool());
        QVERIFY(!root->property("known").toBool());

        // Bits 22, 31 and 40 are the ones behind send, speak and audit. Writing the whole value
        // must make all the bindings evaluate again, since they were false a moment ago.
        root->setProperty("perms",
                          QVariant::fromValue(ChannelPermissionSet(bitsOf({ 22, 31, 40 }), true)));
        QVERIFY(root->property("speak").toBool());
        QVERIFY(root->property("audit").toBool());
        QVERIFY(root->property("send").toBool());
        QVERIFY(root->property("known").toBool());
        // Comes last so that it also covers warnings raised while the bindings were evaluated
        // again.
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

// The component creates a Qt Quick item, which needs a GUI application; the guiless main would not
// provide one.
QTEST_MAIN(TestChannelPermissionSet)
#include "tst_channel_permission_set.moc"
