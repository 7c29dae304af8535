#include "core/voice/voice_control.h"
#include "voice_fixture.h"

#include <boost/json/serialize.hpp>

namespace json = boost::json;
using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const char *const hall = "语音大厅";
const char *const books = "线上分享";
constexpr qint64 hostUid = 2001;
constexpr qint64 memberUid = 2002;

// An engine message arrives with just a uid and a payload, so the topic travels inside the JSON.
// The parameter is a copy, which keeps the added key out of the caller's object.
QByteArray streamed(json::object message)
{
    message["topic"] = "zuvo-mod";
    return VoiceControlMessage::encode(message);
}

// Token material naming a host; the demo server names none otherwise.
void serveHost(VoiceFixture &f, const QString &hostId)
{
    // Captured by value, because the handler runs long after this function has returned.
    const std::string self = f.selfId().toStdString();
    const std::string host = hostId.toStdString();
    f.session.server().route(
        "POST", u"/zuvo/voice/token"_s, [self, host](const StandinRequest &request) {
            // The answer names the channel that was asked for. A body that is no object, or has no
            // channel_id, gets "x" instead of failing inside the handler.
            const json::value *channel = request.json.is_object()
                ? request.json.get_object().if_contains("channel_id")
                : nullptr;
            return StandinReply::json(
                { { "app_id", StandinZuvo::agoraAppId().toStdString() },
                  { "token", "agora-token" },
                  { "account", self },
                  { "channel", channel ? *channel : json::value("x") },
                  { "uid", 1001 },
                  { "host_id", host },
                  { "expires_at", QDateTime::currentSecsSinceEpoch() + 600 } });
        });
}

} // namespace

// The Agora path: voice channels of a space.
class TstVoiceControllerAgora : public QObject
{
    Q_OBJECT
private slots:
    void joinsAndNamesPeers();
    void controlMessagesFollowTheSenderRules_data();
    void controlMessagesFollowTheSenderRules();
    void joinWhileConnectingDoesNothing();
    void leaveDuringConnectDisposesTheWrapper();
    void gateClosedWithoutAnEngine();
    void failedJoinShowsItsText();
    void lostCallShowsItsText();
    void hostSeesItselfAsHost();
    void leavesALiveKitCallFirst();
};

void TstVoiceControllerAgora::joinsAndNamesPeers()
{
    VoiceFixture f;
    const QString alice = f.otherUser(0);
    // Registered before the peer joins, so the lookup finds a name for uid 2002.
    f.session.demo().zuvo().setPeerIdentity(memberUid, alice);
    serveHost(f, QString());
    const StoatChannel channel = f.channel(hall, true);
    awaitTask(f.voice->join(channel));

    QVERIFY(f.state().established());
    QVERIFY(f.state().agoraConnected());
    QVERIFY(!f.state().connecting());
    QVERIFY(!f.state().isHost());
    // The join is the fourth engine call, after three of setup. It passes on the token, the
    // channel and the uid 1001 from the token answer.
    QCOMPARE(f.engineCalls[0]->at(3), u"joinChannel:agora-token,"_s + channel.id() + u",1001"_s);
    QCOMPARE(f.state().identities(), QStringList { f.selfId() });

    emit f.engines[0]->userJoined(memberUid);
    // Awaited, because the new uid first has to be resolved to a user id.
    QTRY_COMPARE(f.state().identities(), QStringList({ f.selfId(), alice }));
    QCOMPARE(f.voice->channelUsers().value(channel.id()), QStringList({ f.selfId(), alice }));

    // A hand of a participant who leaves disappears.
    emit f.engines[0]->streamMessage(memberUid, streamed(VoiceControlMessage::hand(alice, true)));
    QVERIFY(f.state().raisedHands().contains(alice));
    // Emitted for the uid alone; the controller must still find the hand stored under the user id.
    emit f.engines[0]->userOffline(memberUid);
    QVERIFY(!f.state().raisedHands().contains(alice));

    // Switches go to the engine; no leave-call on the Agora path.
    awaitTask(f.voice->toggleAins());
    QVERIFY(f.state().ainsEnabled());
    QVERIFY(f.engineCalls[0]->contains(u"setAiNoiseSuppression:true"_s));
    // Raised just before leaving, to show the difference from the room path, where leave() also
    // sends a lowered hand.
    f.voice->toggleHand();
    awaitTask(f.voice->leave());
    QVERIFY(!f.state().channelId());
    QVERIFY(f.voice->channelUsers().isEmpty());
    // The log holds join_call and leave_call, and this path uses neither of them.
    QVERIFY(f.callRequests().isEmpty());
    QCOMPARE(f.engineCalls[0]->mid(f.engineCalls[0]->size() - 2),
             QStringList({ u"leaveChannel"_s, u"release"_s }));
    // Only the raised hand went out; lowering it is left to the others' lists.
    QCOMPARE(f.engineCalls[0]->filter(u"sendStreamMessage"_s).size(), 1);
}

void TstVoiceControllerAgora::controlMessagesFollowTheSenderRules_data()
{
    QTest::addColumn<qint64>("sender");
    QTest::addColumn<QString>("message"); // the kind, targeted at the local user
    QTest::addColumn<bool>("micOn");
    QTest::addColumn<bool>("speakerOn");
    QTest::addColumn<bool>("inCall");
    QTest::addColumn<bool>("memberHand");
    // Host and member send the same message; just the host's is obeyed, which turns the microphone
    // off.
    QTest::newRow("mute from the host") << hostUid << u"mute"_s << false << true << true << false;
    QTest::newRow("mute from a member") << memberUid << u"mute"_s << true << true << true << false;
    // The sender has the right to mute, but the target is another user, so the local microphone
    // stays on.
    QTest::newRow("mute for someone else")
        << hostUid << u"mute other"_s << true << true << true << false;
    QTest::newRow("leave from the host") << hostUid << u"leave"_s << true << true << false << false;
    QTest::newRow("leave from a member")
        << memberUid << u"leave"_s << true << true << true << false;
    QTest::newRow("forced mute") << hostUid << u"force_mute true"_s << false << true << true
                                 << false;
    // The microphone is on from the join, so this row shows that a lifted mute does not switch it
    // off.
    QTest::newRow("forced mute lifted")
        << hostUid << u"force_mute false"_s << true << true << true << false;
    QTest::newRow("forced deafen")
        << hostUid << u"force_deafen true"_s << true << false << true << false;
    QTest::newRow("forced mute from a member")
        << memberUid << u"force_mute true"_s << true << true << true << false;
    // For hands it is not the host's role that counts but whether the sender is the user named.
    // The host naming the member in the next row has no effect.
    QTest::newRow("member's own hand")
        << memberUid << u"hand member"_s << true << true << true << true;
    QTest::newRow("hand naming another")
        << hostUid << u"hand member"_s << true << true << true << false;
}

void TstVoiceControllerAgora::controlMessagesFollowTheSenderRules()
{
    QFETCH(qint64, sender);
    QFETCH(QString, message);
    VoiceFixture f;
    const QString host = f.otherUser(0);
    const QString member = f.otherUser(1);
    serveHost(f, host);
    f.session.demo().zuvo().setPeerIdentity(hostUid, host);
    f.session.demo().zuvo().setPeerIdentity(memberUid, member);
    awaitTask(f.voice->join(f.channel(hall, true)));
    emit f.engines[0]->userJoined(hostUid);
    emit f.engines[0]->userJoined(memberUid);
    // Self, host and member make three. Sending earlier could meet a uid that is not resolved yet,
    // and the message would be judged without its sender.
    QTRY_COMPARE(f.state().participantCount(), 3);

    const QString self = f.selfId();
    json::object object;
    // The two mute kinds are matched whole, as "mute other" also begins with "mute". The forced
    // kinds carry their flag as the last word: "force_mute false" yields false.
    if (message == u"mute")
        object = VoiceControlMessage::mute(self);
    else if (message == u"mute other")
        object = VoiceControlMessage::mute(member);
    else if (message == u"leave")
        object = VoiceControlMessage::leave(self);
    else if (message.startsWith(u"force_mute"))
        object = VoiceControlMessage::forceMute(self, message.endsWith(u"true"));
    else if (message.startsWith(u"force_deafen"))
        object = VoiceControlMessage::forceDeafen(self, message.endsWith(u"true"));
    else
        object = VoiceControlMessage::hand(member, true);
    emit f.engines[0]->streamMessage(sender, streamed(object));
    // Rows where nothing may change have no event to wait for, so a fixed pause comes before the
    // checks.
    QTest::qWait(20);

    QTEST(f.state().micEnabled(), "micOn");
    QTEST(f.state().speakerOn(), "speakerOn");
    QTEST(f.state().established(), "inCall");
    QTEST(f.state().raisedHands().contains(member), "memberHand");
    // The state alone would not prove silence, so the engine must have received the matching call
    // too.
    if (!f.state().micEnabled())
        QVERIFY(f.engineCalls[0]->contains(u"muteLocalAudioStream:true"_s));
    if (!f.state().speakerOn())
        QVERIFY(f.engineCalls[0]->contains(u"adjustPlaybackSignalVolume:0"_s));
}

void TstVoiceControllerAgora::joinWhileConnectingDoesNothing()
{
    VoiceFixture f;
    // The fake engine leaves the join unconfirmed, so the controller keeps waiting until its time
    // limit or a leave.
    f.confirmJoin = false;
    const StoatChannel first = f.channel(hall, true);
    QCoro::Task<void> joining = f.voice->join(first);
    QTRY_COMPARE(f.engineCalls.size(), 1);
    // Four calls mean that setup and joinChannel are done. Later checks skip these four and see
    // the teardown alone.
    QTRY_COMPARE(f.engineCalls[0]->size(), 4); // waiting for the join

    // Unlike on the room path, a second join does not replace the pending one, whether it is for a
    // space channel or not.
    awaitTask(f.voice->join(f.channel(books, true)));
    awaitTask(f.voice->join(f.channel(books, false)));
    QCOMPARE(*f.state().channelId(), first.id());
    QCOMPARE(f.engineCalls.size(), 1);
    QVERIFY(f.rooms.isEmpty());

    // Not confirmed in time: the wrapper goes and the failure shows.
    awaitTask(std::move(joining));
    QCOMPARE(f.state().error().value_or(QString()),
             u"声网语音连接失败，请检查麦克风权限、网络和服务端配置"_s);
    QCOMPARE(f.engineCalls[0]->mid(4), QStringList({ u"leaveChannel"_s, u"release"_s }));
}

void TstVoiceControllerAgora::leaveDuringConnectDisposesTheWrapper()
{
    VoiceFixture f;
    f.confirmJoin = false;
    QCoro::Task<void> joining = f.voice->join(f.channel(hall, true));
    QTRY_COMPARE(f.engineCalls.size(), 1);
    QTRY_COMPARE(f.engineCalls[0]->size(), 4);
    // Started right before the leave, so it measures both the leave and the end of the suspended
    // join.
    QElapsedTimer clock;
    clock.start();
    awaitTask(f.voice->leave());
    awaitTask(std::move(joining));
    QVERIFY(clock.elapsed() < 250); // the join wait ended at once
    QVERIFY(!f.state().channelId());
    QVERIFY(!f.state().error());
    QCOMPARE(f.engineCalls[0]->mid(4), QStringList({ u"leaveChannel"_s, u"release"_s }));
    // Free again for a new join.
    f.confirmJoin = true;
    // A join is ignored while another is connecting, so this one would do nothing if the abandoned
    // attempt had left that mark behind.
    awaitTask(f.voice->join(f.channel(books, true)));
    QVERIFY(f.state().established());
}

void TstVoiceControllerAgora::gateClosedWithoutAnEngine()
{
    // The fixture is built without an engine here.
    VoiceFixture f(false);
    awaitTask(f.voice->join(f.channel(hall, true)));
    QCOMPARE(f.state().error().value_or(QString()), u"当前平台尚未启用声网语音"_s);
    // The check comes before any network traffic: no token is requested for a call that cannot
    // start.
    QVERIFY(f.session.server().requestsTo("POST", u"/zuvo/voice/token"_s).isEmpty());
}

void TstVoiceControllerAgora::failedJoinShowsItsText()
{
    VoiceFixture f;
    // Differs from serveHost's answer in the app id and leaves out uid, host_id and expires_at.
    // The join ends before an engine is created, so there is nothing to release.
    f.session.server().respond(
        "POST", u"/zuvo/voice/token"_s,
        StandinReply::json({ { "app_id", "ffffffffffffffffffffffffffffffff" },
                             { "token", "t" },
                             { "account", "a" },
                             { "channel", "c" } }));
    awaitTask(f.voice->join(f.channel(hall, true)));
    QCOMPARE(f.state().error().value_or(QString()),
             u"声网语音连接失败，请检查麦克风权限、网络和服务端配置"_s);
    QVERIFY(f.engineCalls.isEmpty());
}

void TstVoiceControllerAgora::lostCallShowsItsText()
{
    VoiceFixture f;
    awaitTask(f.voice->join(f.channel(hall, true)));
    // Reported after a successful join, so the text differs from that of a failed one, and the
    // engine is released without a call to leave().
    emit f.engines[0]->connectionStateChanged(AgoraEngine::ConnectionState::failed);
    QTRY_COMPARE(f.state().error().value_or(QString()), u"语音连接或鉴权已失效，请重新加入"_s);
    QVERIFY(f.engineCalls[0]->endsWith(u"release"_s));
}

void TstVoiceControllerAgora::hostSeesItselfAsHost()
{
    VoiceFixture f;
    const QString member = f.otherUser(1);
    // The token's host_id is the local user, which is what makes isHost() true below.
    serveHost(f, f.selfId());
    f.session.demo().zuvo().setPeerIdentity(memberUid, member);
    awaitTask(f.voice->join(f.channel(hall, true)));
    QVERIFY(f.state().isHost());
    emit f.engines[0]->userJoined(memberUid);
    QTRY_COMPARE(f.state().participantCount(), 2);

    f.voice->requestMute(member);
    f.voice->requestLeave(member);
    // Compares bytes and order, including the topic inside each message, which the receiving side
    // needs.
    QCOMPARE(f.engines[0]->sentMessages,
             QByteArrayList({ streamed(VoiceControlMessage::mute(member)),
                              streamed(VoiceControlMessage::leave(member)) }));
    emit f.engines[0]->streamMessage(memberUid, streamed(VoiceControlMessage::hand(member, true)));
    QVERIFY(f.state().raisedHands().contains(member));
    // Lowers the hand in the local list only; the member is not told.
    f.voice->clearHand(member);
    QVERIFY(!f.state().raisedHands().contains(member));
    QCOMPARE(f.engines[0]->sentMessages.size(), 2); // nothing sent for it

    awaitTask(f.voice->toggleLocalMute(member));
    QVERIFY(f.state().locallyMuted().contains(member));
    // The mute names a user, but the engine takes uids, so the id is mapped back to 2002.
    QVERIFY(f.engineCalls[0]->contains(u"muteRemoteAudioStream:2002,true"_s));
}

void TstVoiceControllerAgora::leavesALiveKitCallFirst()
{
    VoiceFixture f;
    // A channel without a space, so the first call runs on the room path.
    const StoatChannel livekit = f.channel(books, false);
    awaitTask(f.voice->join(livekit));
    QVERIFY(f.state().room());
    awaitTask(f.voice->join(f.channel(hall, true)));
    QVERIFY(f.state().agoraConnected());
    // The earlier call is given up on the server as part of the new join, and the engine path adds
    // no requests of its own here.
    QCOMPARE(f.callRequests(),
             QStringList({ livekit.id() + u"/join_call"_s, livekit.id() + u"/leave_call"_s }));
    // Awaited, since the old room may finish closing after the new call is already up.
    QTRY_VERIFY(f.roomCalls[0]->endsWith(u"dispose"_s));
    QVERIFY(f.roomCalls[0]->contains(u"disconnectRoom"_s));
}

QTEST_MAIN(TstVoiceControllerAgora)
#include "tst_voice_controller_agora.moc"
