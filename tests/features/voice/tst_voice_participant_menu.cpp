/*
 * Checks which entries the participant menu offers, in which order and with which texts. The menu
 * is computed by voiceParticipantActions() from a plain VoiceMenuInputs value, so the tests need
 * no window or session and run without a GUI. A table covers the rights over another member, and
 * two further tests cover the local user and the host's view.
 */
#include "features/voice/voice_participant_menu.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;
using Action = VoiceMenuEntry::Action;

namespace {

// The mute bit decides about the microphone switch, the deafen bit about the listening switch.
// Both lie above bit 31, so the mask must be wider than 32 bits.
constexpr int muteBit = 33;
constexpr int deafenBit = 34;

// With `known` false the bits are still set but must not count, as the row "rights unknown"
// checks.
ChannelPermissionSet rights(bool known, bool mute, bool deafen)
{
    PermissionBits bits;
    if (mute)
        bits = bits | PermissionBits::bit(muteBit);
    if (deafen)
        bits = bits | PermissionBits::bit(deafenBit);
    return ChannelPermissionSet(bits, known);
}

// Keeps the menu's order, which the tests rely on for the leading entries.
QList<Action> actionsOf(const VoiceMenuInputs &inputs)
{
    QList<Action> actions;
    for (const VoiceMenuEntry &entry : voiceParticipantActions(inputs))
        actions.append(entry.action);
    return actions;
}

} // namespace

class TstVoiceParticipantMenu : public QObject
{
    Q_OBJECT
private slots:
    void rightsTable_data();
    void rightsTable();
    void localAndEmptyParticipants();
    void hostRequestsAndTexts();
};

void TstVoiceParticipantMenu::rightsTable_data()
{
    QTest::addColumn<bool>("inSpace");
    QTest::addColumn<bool>("owner");
    // The lower number ranks higher: 1 may act on 3, but 2 may not act on 2, nor 3 on 1.
    QTest::addColumn<int>("mine"); // -1: no role
    QTest::addColumn<int>("theirs"); // -1: no role
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("mayMute"); // the rights bits
    QTest::addColumn<bool>("mayDeafen");
    QTest::addColumn<bool>("micSwitch"); // expected
    QTest::addColumn<bool>("listenSwitch");
    QTest::newRow("higher role, may mute")
        << true << false << 1 << 3 << true << true << false << true << false;
    QTest::newRow("higher role, may both")
        << true << false << 1 << 3 << true << true << true << true << true;
    QTest::newRow("equal role") << true << false << 2 << 2 << true << true << true << false
                                << false;
    QTest::newRow("lower role") << true << false << 3 << 1 << true << true << true << false
                                << false;
    // A member without a role ranks below one who has a role.
    QTest::newRow("member without role")
        << true << false << 1 << -1 << true << true << true << true << true;
    QTest::newRow("self without role")
        << true << false << -1 << -1 << true << true << true << false << false;
    // Ownership alone is enough: no role, no known rights, and a target ranked 0, yet both
    // switches are offered.
    QTest::newRow("owner without rights")
        << true << true << -1 << 0 << false << false << false << true << true;
    QTest::newRow("rights unknown")
        << true << false << 1 << 3 << false << true << true << false << false;
    QTest::newRow("higher role, no rights")
        << true << false << 1 << 3 << true << false << false << false << false;
    QTest::newRow("no space") << false << false << 1 << 3 << true << true << true << false << false;
}

void TstVoiceParticipantMenu::rightsTable()
{
    QFETCH(bool, inSpace);
    QFETCH(bool, owner);
    QFETCH(int, mine);
    QFETCH(int, theirs);
    QFETCH(bool, known);
    QFETCH(bool, mayMute);
    QFETCH(bool, mayDeafen);
    VoiceMenuInputs inputs;
    inputs.identity = u"u2"_s;
    inputs.name = u"小林"_s;
    inputs.inSpace = inSpace;
    inputs.owner = owner;
    // Only negative numbers mean no role; 0 is a real rank and stays a value.
    inputs.mine = mine < 0 ? std::nullopt : std::optional<qint64>(mine);
    inputs.theirs = theirs < 0 ? std::nullopt : std::optional<qint64>(theirs);
    inputs.permissions = rights(known, mayMute, mayDeafen);
    const QList<Action> actions = actionsOf(inputs);
    // QTEST takes the expected value from the named column of the current row, which is why the
    // last two columns are not fetched above.
    QTEST(actions.contains(Action::togglePublish), "micSwitch");
    QTEST(actions.contains(Action::toggleReceive), "listenSwitch");
    // Profile and local mute lead the menu in every row, even outside a space.
    QCOMPARE(actions.mid(0, 2), QList<Action>({ Action::profile, Action::localMute }));
    QVERIFY(!actions.contains(Action::requestMute)); // not the host
}

// Host and owner at once, the local user still gets the profile alone. Without an identity there
// is no menu at all.
void TstVoiceParticipantMenu::localAndEmptyParticipants()
{
    VoiceMenuInputs inputs;
    inputs.identity = u"me"_s;
    inputs.isLocal = true;
    inputs.isHost = true;
    inputs.owner = true;
    inputs.inSpace = true;
    QCOMPARE(actionsOf(inputs), QList<Action> { Action::profile });
    inputs.identity.clear();
    QVERIFY(voiceParticipantActions(inputs).isEmpty());
}

void TstVoiceParticipantMenu::hostRequestsAndTexts()
{
    VoiceMenuInputs inputs;
    inputs.identity = u"u2"_s;
    inputs.name = u"小林"_s;
    inputs.isHost = true;
    inputs.handRaised = true;
    inputs.locallyMuted = true;
    inputs.inSpace = true;
    inputs.owner = true;
    // Publishing is switched off and receiving is not mentioned. The menu therefore offers to
    // restore speaking but to turn listening off, so a missing field counts as allowed.
    boost::json::object member { { "_id", { { "server", "s" }, { "user", "u2" } } },
                                 { "can_publish", false } };
    inputs.member = StoatMember::fromJson(member);
    const QList<VoiceMenuEntry> entries = voiceParticipantActions(inputs);
    QStringList labels;
    for (const VoiceMenuEntry &entry : entries)
        labels.append(entry.label);
    QCOMPARE(
        labels,
        QStringList({ u"查看资料"_s, u"恢复收听"_s, u"恢复 小林 的发言"_s, u"关闭 小林 的收听"_s,
                      u"请对方放下举手"_s, u"请求对方静音"_s, u"请对方离开语音"_s }));
    // The indices follow the label list above: 2 and 3 are the switches, 5 is the mute request.
    QCOMPARE(entries.at(2).done, u"已恢复 小林 的发言"_s);
    QCOMPARE(entries.at(3).done, u"已关闭 小林 的收听"_s);
    QCOMPARE(entries.at(5).done, u"已向 小林 发送静音请求"_s);
    QVERIFY(entries.last().destructive);
    QCOMPARE(entries.last().done, u"已向 小林 发送离开语音提醒"_s);
}

QTEST_GUILESS_MAIN(TstVoiceParticipantMenu)
#include "tst_voice_participant_menu.moc"
