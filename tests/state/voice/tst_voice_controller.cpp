/*
 * Tests the voice controller on channels without a space, where a call is made of a join_call
 * request to the server and a media room. The fixture stands in for both: f.rooms holds the fake
 * rooms, f.roomCalls the log of what was asked of them, and f.callRequests() the join and leave
 * requests in order. Each test joins first, then acts through the controller or emits a room
 * signal, and reads the result from f.state(). Some hold the connect open to act in the middle of
 * a join, which is where the order of steps matters most.
 */
#include "core/voice/voice_control.h"
#include "voice_fixture.h"

#include <QSignalSpy>

namespace json = boost::json;
using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const char *const hall = "语音大厅";
const char *const books = "线上分享";

// Uses the controller's own message encoder, so payloads can be compared byte for byte.
QByteArray bytes(const json::object &message)
{
    return VoiceControlMessage::encode(message);
}

} // namespace

// The LiveKit path: channels without a space.
class TstVoiceController : public QObject
{
    Q_OBJECT
private slots:
    void joinsAndLeaves();
    void joinCallFailures_data();
    void joinCallFailures();
    void leaveDuringConnectAbandonsTheJoin();
    void secondJoinSupersedesAConnectingOne();
    void controlMessages_data();
    void controlMessages();
    void speakerOffSilencesPlayback();
    void raisedHandIsLoweredOnLeave();
    void signOutLeavesTheCall();
    void roomDisconnectShowsTheError();
};

void TstVoiceController::joinsAndLeaves()
{
    VoiceFixture f;
    // Set before the join, because the participants are checked as soon as the join has finished.
    f.roster = { { f.selfId(), u"我"_s, false, false, true },
                 { u"u2"_s, u"小林"_s, true, true, false } };
    const StoatChannel channel = f.channel(hall, false);
    awaitTask(f.voice->join(channel));

    QVERIFY(f.state().established());
    QCOMPARE(*f.state().channelId(), channel.id());
    QCOMPARE(f.state().channelName(), u"语音大厅"_s);
    QVERIFY(!f.state().isHost());
    QCOMPARE(f.state().participants().size(), 2);
    QVERIFY(f.state().participants().at(1).speaking);
    QCOMPARE(f.voice->channelUsers().value(channel.id()), QStringList({ f.selfId(), u"u2"_s }));
    QCOMPARE(f.rooms.size(), 1);
    // The first call is the connect, whose text contains the host, so it is skipped here and
    // checked by its prefix below.
    QCOMPARE(f.rooms[0]->calls.mid(1), QStringList { u"setMicrophoneEnabled:true"_s });
    QVERIFY(f.rooms[0]->calls.at(0).startsWith(u"connectTo:wss://"_s));
    QCOMPARE(f.speakerPreferences, QList<bool> { true });

    // A participant event refreshes the list and the channel's users.
    f.rooms[0]->roster.removeLast();
    // Changing the fake roster alone tells the controller nothing; this signal makes it read the
    // list again.
    emit f.rooms[0]->participantsChanged();
    QCOMPARE(f.voice->channelUsers().value(channel.id()), QStringList { f.selfId() });

    awaitTask(f.voice->leave());
    QVERIFY(!f.state().channelId());
    QVERIFY(!f.state().error());
    QVERIFY(f.voice->channelUsers().isEmpty());
    QCOMPARE(f.callRequests(),
             QStringList({ channel.id() + u"/join_call"_s, channel.id() + u"/leave_call"_s }));
    // The first two entries are the connect and the microphone call, so what is left is the
    // teardown in its order. It is awaited because it may end after leave() has returned.
    QTRY_COMPARE(f.roomCalls[0]->mid(2), QStringList({ u"disconnectRoom"_s, u"dispose"_s }));
}

void TstVoiceController::joinCallFailures_data()
{
    QTest::addColumn<QList<int>>("statuses"); // of the join-call answers; 0: always dropped
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error"); // empty: joined
    QTest::addColumn<QStringList>("calls"); // empty: not compared
    // A 400 is answered by leaving the call and joining once more, which gives three requests. A
    // second 400 ends the attempt.
    const QStringList retried { u"join_call"_s, u"leave_call"_s, u"join_call"_s };
    QTest::newRow("400 then joined")
        << QList<int> { 400, 200 } << QByteArray() << QString() << retried;
    QTest::newRow("400 twice") << QList<int> { 400, 400 } << QByteArray()
                               << u"加入语音失败（400），请重试"_s << retried;
    // A 409 is not retried, so one join_call is the whole exchange.
    QTest::newRow("already connected")
        << QList<int> { 409 } << QByteArray(R"({"type":"AlreadyConnected"})")
        << u"您似乎已在其他语音频道中，请稍等几秒后重试"_s << QStringList { u"join_call"_s };
    // Status and body act separately: the 400 still causes the retry, while the type in the body
    // picks the text shown.
    QTest::newRow("already connected with 400")
        << QList<int> { 400, 400 } << QByteArray(R"({"type":"AlreadyConnected"})")
        << u"您似乎已在其他语音频道中，请稍等几秒后重试"_s << retried;
    QTest::newRow("server error") << QList<int> { 503 } << QByteArray()
                                  << u"加入语音失败（503），请重试"_s
                                  << QStringList { u"join_call"_s };
    // The network layer may send a request again on a dropped connection.
    QTest::newRow("no answer") << QList<int> { 0 } << QByteArray()
                               << u"网络连接失败，请检查网络后重试"_s << QStringList {};
}

void TstVoiceController::joinCallFailures()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QStringList, calls);
    VoiceFixture f;
    const StoatChannel channel = f.channel(hall, false);
    auto answers = std::make_shared<QList<int>>(statuses);
    f.session.server().route(
        "POST", u"/api/channels/:channel/join_call"_s, [answers, body](const StandinRequest &) {
            // Statuses are used up one per request, and 200 follows when the list is empty: 400,
            // 200 fails the first join and lets the second through. A 0 is not removed, so
            // repeated sends are dropped as well.
            const int status = answers->isEmpty() ? 200
                : answers->first() == 0           ? 0
                                                  : answers->takeFirst();
            StandinReply reply
                = StandinReply::json({ { "token", "livekit" }, { "url", "wss://media" } });
            if (status == 0) {
                reply.drop = true;
            } else if (status != 200) {
                // The row's body replaces the generic error but keeps the row's status.
                reply = body.isEmpty()
                    ? StandinReply::error(status, "InvalidOperation")
                    : StandinReply::json(json::parse(body.toStdString()), status);
            }
            return reply;
        });
    awaitTask(f.voice->join(channel));

    if (error.isEmpty()) {
        QVERIFY(f.state().established());
    } else {
        QCOMPARE(f.state().error().value_or(QString()), error);
        QVERIFY(!f.state().channelId());
        // The room is created only after a successful join_call, so a refused join has none to
        // tear down.
        QVERIFY(f.rooms.isEmpty());
    }
    if (calls.isEmpty())
        return;
    QStringList expected;
    // Logged requests have the form channel id, slash, call name, so the short names of the row
    // are expanded here.
    for (const QString &call : calls)
        expected.append(channel.id() + u'/' + call);
    QCOMPARE(f.callRequests(), expected);
}

void TstVoiceController::leaveDuringConnectAbandonsTheJoin()
{
    VoiceFixture f;
    // Keeps the room's connect pending until releaseConnect(), which leaves the join suspended
    // halfway.
    f.holdConnect = true;
    const StoatChannel channel = f.channel(hall, false);
    // The task is kept instead of awaited so the test can act while the join is suspended; it is
    // awaited further down, once the connect is released.
    QCoro::Task<void> joining = f.voice->join(channel);
    QTRY_COMPARE(f.rooms.size(), 1);
    QVERIFY(f.state().connecting());

    awaitTask(f.voice->leave());
    QVERIFY(!f.state().channelId());
    // Created after the leave, so it counts just what the resumed join publishes.
    QSignalSpy published(f.voice.get(), &VoiceController::stateChanged);
    f.rooms[0]->releaseConnect();
    awaitTask(std::move(joining));

    // The join publishes nothing, never turns the microphone on and gives
    // its room and its call up.
    QCOMPARE(published.size(), 0);
    // The full log is compared, so a microphone call between connect and disconnect would fail the
    // test.
    QTRY_COMPARE(*f.roomCalls[0],
                 QStringList({ u"connectTo:wss://"_s + f.session.server().host()
                                   + u"/livekit,livekit-"_s + channel.id(),
                               u"disconnectRoom"_s, u"dispose"_s }));
    // Pins the last request and not the number of leave_call requests.
    QVERIFY(f.callRequests().endsWith(channel.id() + u"/leave_call"_s));
    // A finished join applies the speaker preference, as joinsAndLeaves shows; an abandoned one
    // must not get that far.
    QVERIFY(f.speakerPreferences.isEmpty());
}

void TstVoiceController::secondJoinSupersedesAConnectingOne()
{
    VoiceFixture f;
    f.holdConnect = true;
    const StoatChannel first = f.channel(hall, false);
    const StoatChannel second = f.channel(books, false);
    QCoro::Task<void> joiningFirst = f.voice->join(first);
    QTRY_COMPARE(f.rooms.size(), 1);

    // Cleared once the first room exists, so that room stays pending while the second one connects
    // straight through.
    f.holdConnect = false;
    awaitTask(f.voice->join(second));
    QVERIFY(f.state().established());
    QCOMPARE(*f.state().channelId(), second.id());
    // The earlier channel's call is left before the new one is joined.
    QCOMPARE(f.callRequests(),
             QStringList({ first.id() + u"/join_call"_s, first.id() + u"/leave_call"_s,
                           second.id() + u"/join_call"_s }));

    // The first join now resumes while the state belongs to the second channel, and it must not
    // overwrite that state.
    f.rooms[0]->releaseConnect();
    awaitTask(std::move(joiningFirst));
    QCOMPARE(*f.state().channelId(), second.id());
    // Compares the room itself, since the channel id alone would not show a room swapped by the
    // late join.
    QCOMPARE(f.state().room().get(), f.rooms[1].data());
    QTRY_VERIFY(f.roomCalls[0]->endsWith(u"dispose"_s));
    QVERIFY(!f.roomCalls[0]->contains(u"setMicrophoneEnabled:true"_s));
    // The resumed join gives its call up again on its own, so a second leave_call for the first
    // channel follows the second channel's join_call.
    QCOMPARE(f.callRequests().last(), first.id() + u"/leave_call"_s);
}

void TstVoiceController::controlMessages_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("handCounted");
    QTest::addColumn<bool>("micStaysOn");
    QTest::addColumn<bool>("staysInCall");
    const QByteArray hand = bytes(VoiceControlMessage::hand(u"u2"_s, true));
    // A hand counts when the sender is the identity named in the message; the next row sends the
    // same bytes from u3 and is ignored.
    QTest::newRow("own hand") << hand << u"zuvo-mod"_s << u"u2"_s << true << true << true;
    QTest::newRow("someone else's hand")
        << hand << u"zuvo-mod"_s << u"u3"_s << false << true << true;
    QTest::newRow("hand on another topic") << hand << u"chat"_s << u"u2"_s << false << true << true;
    // The byte FF cannot occur in UTF-8. The JSON around it is well formed, so the encoding is the
    // sole reason to drop the message.
    QTest::newRow("malformed utf-8")
        << QByteArray("{\"type\":\"hand\",\"identity\":\"u2\xFF\",\"raised\":true}")
        << u"zuvo-mod"_s << u"u2"_s << false << true << true;
    QTest::newRow("malformed json") << QByteArray(R"({"type":"hand","identity":"u2")")
                                    << u"zuvo-mod"_s << u"u2"_s << false << true << true;
    // A LiveKit room has no host: requests count from nobody.
    QTest::newRow("mute request") << QByteArray("mute") << u"zuvo-mod"_s << u"u2"_s << false << true
                                  << true;
    QTest::newRow("leave request")
        << QByteArray("leave") << u"zuvo-mod"_s << u"u2"_s << false << true << true;
    QTest::newRow("forced mute") << QByteArray("force_mute") << u"zuvo-mod"_s << u"u2"_s << false
                                 << true << true;
}

void TstVoiceController::controlMessages()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, topic);
    QFETCH(QString, sender);
    VoiceFixture f;
    awaitTask(f.voice->join(f.channel(hall, false)));
    const QString self = f.selfId();
    // The mute and leave rows hold just a keyword, because the local user's id is known only once
    // the fixture exists. The real message targets that user, so it is not ignored for naming
    // someone else.
    if (payload == "mute")
        payload = bytes(VoiceControlMessage::mute(self));
    else if (payload == "leave")
        payload = bytes(VoiceControlMessage::leave(self));
    else if (payload == "force_mute")
        payload = bytes(VoiceControlMessage::forceMute(self, true));

    emit f.rooms[0]->dataReceived(payload, topic, sender);
    // Most rows expect that nothing happens, so there is no change to wait for; the pause gives a
    // delayed effect time to show.
    QTest::qWait(10);
    QTEST(f.state().raisedHands().contains(u"u2"_s), "handCounted");
    QTEST(f.state().micEnabled(), "micStaysOn");
    QTEST(f.state().established(), "staysInCall");
}

void TstVoiceController::speakerOffSilencesPlayback()
{
    VoiceFixture f;
    awaitTask(f.voice->join(f.channel(hall, false)));
    awaitTask(f.voice->toggleSpeaker());
    QVERIFY(!f.state().speakerOn());
    QVERIFY(f.rooms[0]->calls.contains(u"setPlaybackEnabled:false"_s));
    awaitTask(f.voice->toggleSpeaker());
    QVERIFY(f.state().speakerOn());
    QCOMPARE(f.rooms[0]->calls.last(), u"setPlaybackEnabled:true"_s);
    // The first entry comes from the join, the other two from the toggles.
    QCOMPARE(f.speakerPreferences, QList<bool>({ true, false, true }));
}

void TstVoiceController::raisedHandIsLoweredOnLeave()
{
    VoiceFixture f;
    awaitTask(f.voice->join(f.channel(hall, false)));
    f.voice->toggleHand();
    QVERIFY(f.state().handRaised());
    QVERIFY(f.state().raisedHands().contains(f.selfId()));
    // Without this reference the room could be gone after the leave, and the plain pointer below
    // would dangle when its messages are read.
    const VoiceState::Room kept = f.state().room(); // the room outlives the call here
    auto *room = f.rooms[0].data();
    awaitTask(f.voice->leave());
    // The first message is the toggle's, the second is sent by leave() while the room can still
    // publish.
    QCOMPARE(room->published.size(), 2);
    QCOMPARE(room->published.at(0), bytes(VoiceControlMessage::hand(f.selfId(), true)));
    QCOMPARE(room->published.at(1), bytes(VoiceControlMessage::hand(f.selfId(), false)));
    QVERIFY(room->calls.contains(u"publishData:lossy,zuvo-mod"_s));
}

void TstVoiceController::signOutLeavesTheCall()
{
    VoiceFixture f;
    const StoatChannel channel = f.channel(hall, false);
    awaitTask(f.voice->join(channel));
    awaitTask(f.session.state().auth()->logout());
    // Nothing calls leave() here; the controller reacts to the sign-out, possibly after logout()
    // has finished, hence the wait.
    QTRY_VERIFY(!f.state().channelId());
    QVERIFY(f.voice->channelUsers().isEmpty());
}

void TstVoiceController::roomDisconnectShowsTheError()
{
    VoiceFixture f;
    const StoatChannel channel = f.channel(hall, false);
    awaitTask(f.voice->join(channel));
    // Taken after the join, so the comparison below isolates what the disconnect adds.
    const int callsBefore = int(f.callRequests().size());
    emit f.rooms[0]->disconnected();
    // Checked without waiting: the state has to be right as soon as the signal handler returns.
    QCOMPARE(f.state().error().value_or(QString()), u"语音连接已断开，请重新加入"_s);
    QVERIFY(!f.state().established());
    QVERIFY(f.voice->channelUsers().isEmpty());
    QCOMPARE(f.callRequests().size(), callsBefore); // no leave-call
    // The close button's leave clears the error.
    awaitTask(f.voice->leave());
    QVERIFY(!f.state().error());
}

QTEST_MAIN(TstVoiceController)
#include "tst_voice_controller.moc"
