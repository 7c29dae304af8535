/*
 * Runs AgoraVoice against a fake engine and checks joining, token renewal, control messages,
 * participant reports and shutdown. Call wires one wrapper to callbacks that answer from its
 * fields and record what they receive, while its engine factory keeps a guarded pointer to the
 * engine it hands over. A test prepares those fields, connects, emits engine signals, and then
 * compares the recorded lists or the engine's call log. Results that pass through a coroutine or
 * another thread arrive on the event loop and are polled for; the rest are compared straight after
 * the signal. Wrappers that connected are disposed before the test ends.
 */
#include "await_task.h"
#include "core/voice/agora_voice.h"
#include "core/voice/fake_agora_engine.h"
#include "core/voice/voice_engine_error.h"

#include <QPointer>
#include <QTest>
#include <QThread>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;
using namespace Qt::StringLiterals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::failureOf;

namespace {

const QString projectId = QStringLiteral("0123456789abcdef0123456789abcdef");
// A fixed clock, handed to the wrapper through unixNow, makes the renewal delays exact instead of
// dependent on the running time.
constexpr qint64 now = 1'700'000'000;

// Connection material that the wrapper accepts as it stands; tests change one field to see the
// effect. Passing std::nullopt leaves the uid key out altogether, which makes the wrapper join by
// account.
json::object material(std::optional<qint64> uid = 1001)
{
    json::object object { { "app_id", projectId.toStdString() },
                          { "token", "tok-1" },
                          { "account", "me" },
                          { "channel", "room" },
                          { "host_id", "host" },
                          { "expires_at", now + 600 } };
    if (uid)
        object["uid"] = *uid;
    return object;
}

// One wrapper over a fake engine, with what its callbacks received.
struct Call
{
    // Answers the first token request, and later ones too while renewals is empty.
    json::object next = material();
    QList<json::object> renewals; // answers of later token requests, in order
    int tokenRequests = 0;
    QHash<qint64, QString> peers;
    QList<QList<VoiceParticipant>> reports;
    QList<QPair<QString, json::object>> controls;
    int lost = 0;
    // The wrapper owns the engine. This pointer is null until the factory has run and becomes null
    // again if the engine is destroyed.
    QPointer<FakeAgoraEngine> engine;
    // Copied into the engine when the factory creates it, so it must be set before connect.
    bool confirmJoin = true;
    // Declared last and so destroyed first, while the fields that its callbacks write to still
    // exist.
    std::unique_ptr<AgoraVoice> voice;

    // The callbacks capture this, so a Call has to stay at the address where it was constructed.
    Call()
    {
        AgoraVoice::Callbacks callbacks;
        // The lambda only forwards to a static coroutine. Were it a coroutine itself, its captures
        // would live in the closure and not in the coroutine frame, and would dangle if the
        // closure went away during a suspension.
        callbacks.tokenProvider = [this]() -> QCoro::Task<json::object> {
            return token(this);
        };
        callbacks.resolvePeer = [this](qint64 uid) {
            return peer(peers.value(uid));
        };
        callbacks.onParticipants = [this](const QList<VoiceParticipant> &list) {
            reports.append(list);
        };
        callbacks.onControl = [this](const QString &sender, const json::object &message) {
            controls.append({ sender, message });
        };
        callbacks.onLost = [this] {
            ++lost;
        };
        AgoraVoice::Setup setup;
        setup.engineFactory = [this] {
            auto created = std::make_unique<FakeAgoraEngine>();
            created->confirmJoin = confirmJoin;
            // Taken before ownership passes to the wrapper with the return.
            engine = created.get();
            return created;
        };
        setup.projectId = projectId;
        setup.unixNow = [] {
            return now;
        };
        // Short enough that the test of an unconfirmed join ends quickly, yet long enough for
        // disposeEndsAJoinWait to tell an early end from a timeout.
        setup.joinTimeout = std::chrono::milliseconds(200);
        voice = std::make_unique<AgoraVoice>(std::move(callbacks), std::move(setup));
    }

    // Counts the request first, so the first one gets next even if renewals were queued
    // beforehand. Later requests take the queued answers in order and fall back to next when the
    // queue is empty.
    static QCoro::Task<json::object> token(Call *call)
    {
        ++call->tokenRequests;
        if (call->tokenRequests > 1 && !call->renewals.isEmpty())
            co_return call->renewals.takeFirst();
        co_return call->next;
    }
    // The name is taken by value so that the coroutine frame holds its own copy. A uid missing
    // from peers arrives as an empty string and is answered with no name.
    static QCoro::Task<std::optional<QString>> peer(QString user)
    {
        if (user.isEmpty())
            co_return std::nullopt;
        co_return user;
    }

    // Names in the latest report, in report order. At least one report must have arrived, since
    // constLast needs a non-empty list.
    QStringList identities() const
    {
        QStringList ids;
        for (const VoiceParticipant &p : reports.constLast())
            ids.append(p.identity);
        return ids;
    }
    // Points into the report that is latest at the time of the call, so it must be looked up again
    // after the next event. Null when nobody in that report has the identity.
    const VoiceParticipant *participant(const QString &id) const
    {
        for (const VoiceParticipant &p : reports.constLast()) {
            if (p.identity == id)
                return &p;
        }
        return nullptr;
    }
};

QByteArray streamBytes(const json::object &message)
{
    return QByteArray::fromStdString(json::serialize(message));
}

} // namespace

class TstAgoraVoice : public QObject
{
    Q_OBJECT
private slots:
    void refusesMaterialOfAnotherProject_data();
    void refusesMaterialOfAnotherProject();
    void joinsByUidOrAccount_data();
    void joinsByUidOrAccount();
    void renewalDelay_data();
    void renewalDelay();
    void renewsAndDetectsIdentityChange_data();
    void renewsAndDetectsIdentityChange();
    void takesStreamMessages_data();
    void takesStreamMessages();
    void sendsWithinTheSizeLimit();
    void reportsSpeakersAndMutes();
    void namesPeersOnlyWhilePresent();
    void accountModeNamesPeersFromUserInfo();
    void disposeEndsAJoinWait();
    void failsWhenTheJoinIsNotConfirmed();
    void engineThreadEventsArriveOnTheUiThread();
};

void TstAgoraVoice::refusesMaterialOfAnotherProject_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value"); // JSON
    QTest::newRow("other project")
        << u"app_id"_s << QByteArray(R"("ffffffffffffffffffffffffffffffff")");
    QTest::newRow("token not text") << u"token"_s << QByteArray("12");
    // An empty value stands for a missing key, which the test erases. The JSON text null in the
    // next row keeps the key but gives it a value that is not text.
    QTest::newRow("account missing") << u"account"_s << QByteArray();
    QTest::newRow("channel null") << u"channel"_s << QByteArray("null");
}

void TstAgoraVoice::refusesMaterialOfAnotherProject()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    Call call;
    if (value.isEmpty())
        call.next.erase(key.toStdString());
    else
        call.next[key.toStdString()] = json::parse(value.toStdString());
    const auto failure = failureOf<VoiceEngineError>(call.voice->connect());
    QVERIFY(failure);
    // Rows for a foreign project, a wrong type and a missing key all end in the same message.
    QCOMPARE(QString::fromUtf8(failure->what()), QStringLiteral("声网配置不匹配"));
    QVERIFY(!call.engine); // refused before any engine exists
}

void TstAgoraVoice::joinsByUidOrAccount_data()
{
    QTest::addColumn<QByteArray>("uid"); // JSON; empty: absent
    QTest::addColumn<QString>("joinCall");
    QTest::newRow("integer uid") << QByteArray("1001") << u"joinChannel:tok-1,room,1001"_s;
    // A uid written as JSON text does not count as a uid, even when it consists of digits, and the
    // wrapper joins by account as if it were absent.
    QTest::newRow("uid as digits")
        << QByteArray(R"("1001")") << u"joinChannelWithUserAccount:tok-1,room,me"_s;
    QTest::newRow("no uid") << QByteArray() << u"joinChannelWithUserAccount:tok-1,room,me"_s;
}

void TstAgoraVoice::joinsByUidOrAccount()
{
    QFETCH(QByteArray, uid);
    Call call;
    // Starts without a uid so that the row alone decides whether the key exists.
    call.next = material(std::nullopt);
    if (!uid.isEmpty())
        call.next["uid"] = json::parse(uid.toStdString());
    awaitTask(call.voice->connect());
    QVERIFY(call.engine);
    // The log is checked by position: three set-up calls, then the join, then the data stream. The
    // exact count also shows that nothing else was called.
    QCOMPARE(call.engine->calls.size(), 5);
    QCOMPARE(call.engine->calls.mid(0, 3),
             QStringList({ u"initialize:"_s + projectId, u"enableAudio"_s,
                           u"enableAudioVolumeIndication:300,3,true"_s }));
    // The stream comes after the join in the log, at index 4.
    QCOMPARE(call.engine->calls.at(4), u"createDataStream:ordered,nosync"_s);
    QTEST(call.engine->calls.at(3), "joinCall");
    // The local participant is named by the material's account.
    QCOMPARE(call.identities(), QStringList { u"me"_s });
    QVERIFY(call.reports.constLast().first().isLocal);
    // The wrapper connects once, however often it is asked.
    awaitTask(call.voice->connect());
    // The second connect completed without asking for another token.
    QCOMPARE(call.tokenRequests, 1);
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::renewalDelay_data()
{
    QTest::addColumn<qint64>("ahead");
    QTest::addColumn<qint64>("delay");
    // Renewal is due 60 seconds before expiry, but never sooner than one second from now. 600
    // gives 540 and 61 gives 1, while -30 would give -90 and is raised to 1.
    QTest::newRow("600 s ahead") << qint64(600) << qint64(540);
    QTest::newRow("100 s ahead") << qint64(100) << qint64(40);
    QTest::newRow("61 s ahead") << qint64(61) << qint64(1);
    QTest::newRow("already past") << qint64(-30) << qint64(1);
}

void TstAgoraVoice::renewalDelay()
{
    QFETCH(qint64, ahead);
    QFETCH(qint64, delay);
    Call call;
    call.next["expires_at"] = now + ahead;
    awaitTask(call.voice->connect());
    // The table holds seconds, the wrapper reports milliseconds.
    QCOMPARE(call.voice->scheduledRenewal(), std::chrono::milliseconds(delay * 1000));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::renewsAndDetectsIdentityChange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value"); // JSON; empty: the same material
    QTest::addColumn<bool>("lost");
    // Each row overwrites one field of the renewed material. The token may change freely; a
    // different account, channel, uid or project means the answer belongs to another identity.
    QTest::newRow("same identity") << u"token"_s << QByteArray(R"("tok-2")") << false;
    QTest::newRow("other account") << u"account"_s << QByteArray(R"("someone")") << true;
    QTest::newRow("other channel") << u"channel"_s << QByteArray(R"("elsewhere")") << true;
    QTest::newRow("other uid") << u"uid"_s << QByteArray("1002") << true;
    QTest::newRow("other project")
        << u"app_id"_s << QByteArray(R"("ffffffffffffffffffffffffffffffff")") << true;
}

void TstAgoraVoice::renewsAndDetectsIdentityChange()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, lost);
    Call call;
    awaitTask(call.voice->connect());
    json::object renewal = material();
    renewal["token"] = "tok-2";
    renewal[key.toStdString()] = json::parse(value.toStdString());
    // An expiry 100 seconds ahead gives a delay of 40 seconds. The first material gave 540, so the
    // check below can tell that the schedule was replaced.
    renewal["expires_at"] = now + 100;
    call.renewals.append(renewal);

    // The engine's warning starts the second token request. Its answer comes through a coroutine,
    // hence the polling.
    emit call.engine->tokenPrivilegeWillExpire();
    QTRY_COMPARE(call.tokenRequests, 2);
    QTRY_COMPARE(call.lost, lost ? 1 : 0);
    // A token for a changed identity must not reach the engine; the session is reported lost
    // instead.
    QCOMPARE(call.engine->calls.contains(QStringLiteral("renewToken:tok-2")), !lost);
    if (!lost)
        QCOMPARE(call.voice->scheduledRenewal(), std::chrono::milliseconds(40'000));
    awaitTask(call.voice->dispose());
    // A disposed wrapper renews nothing.
    emit call.engine->requestToken();
    // The count is unchanged after requestToken, so disposal has cut the path from engine signals
    // to the token provider.
    QCOMPARE(call.tokenRequests, 2);
}

void TstAgoraVoice::takesStreamMessages_data()
{
    QTest::addColumn<qint64>("sender");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    // Builds a message of exactly the given size in bytes. The size is measured with an empty pad,
    // and each x then adds one byte: with topic zuvo-mod the base is 59 bytes, so 1024 needs 965
    // of them. The size must not be below the base, or the difference turns negative and becomes a
    // huge count.
    const auto sized = [](qsizetype size, const char *topic = "zuvo-mod") {
        json::object message {
            { "type", "hand" }, { "identity", "me" }, { "pad", "" }, { "topic", topic }
        };
        const qsizetype base = streamBytes(message).size();
        message["pad"] = std::string(size_t(size - base), 'x');
        return streamBytes(message);
    };
    // The limit is inclusive: 1024 bytes pass and one more is refused. The content is otherwise
    // the same, so only the size decides.
    QTest::newRow("1024 bytes") << qint64(1001) << sized(1024) << true;
    QTest::newRow("1025 bytes") << qint64(1001) << sized(1025) << false;
    // No peer is registered for 4242, so the message has no identity to be attributed to. 1001 is
    // the local uid from the material and maps to its account.
    QTest::newRow("unmapped sender") << qint64(4242) << sized(100) << false;
    QTest::newRow("other topic") << qint64(1001) << sized(100, "chat") << false;
    // The byte 0xFF cannot occur in UTF-8. The topic is right, so the encoding alone causes the
    // refusal.
    QTest::newRow("invalid utf-8")
        << qint64(1001) << QByteArray("{\"topic\":\"zuvo-mod\",\"x\":\"\xFF\"}") << false;
    QTest::newRow("not an object") << qint64(1001) << QByteArray(R"(["zuvo-mod"])") << false;
}

void TstAgoraVoice::takesStreamMessages()
{
    QFETCH(qint64, sender);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    Call call;
    awaitTask(call.voice->connect());
    emit call.engine->streamMessage(sender, bytes);
    // Compared without running the event loop, so a message is handed on or dropped while the
    // signal is being emitted.
    QCOMPARE(call.controls.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(call.controls.first().first, QStringLiteral("me"));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::sendsWithinTheSizeLimit()
{
    Call call;
    awaitTask(call.voice->connect());
    awaitTask(call.voice->send({ { "type", "mute" }, { "target", "u" } }));
    // The wrapper appends the topic after the caller's keys, and the bytes are compared in that
    // order.
    QCOMPARE(call.engine->sentMessages,
             QByteArrayList { R"({"type":"mute","target":"u","topic":"zuvo-mod"})" });
    // The target alone has 1100 characters, over the 1024-byte limit, so nothing is sent and the
    // count stays at 1.
    awaitTask(call.voice->send({ { "type", "mute" }, { "target", std::string(1100, 'u') } }));
    QCOMPARE(call.engine->sentMessages.size(), 1);
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::reportsSpeakersAndMutes()
{
    Call call;
    call.peers = { { 2001, u"alice"_s }, { 2002, u"bob"_s } };
    awaitTask(call.voice->connect());
    emit call.engine->userJoined(2001);
    emit call.engine->userJoined(2002);
    // Names come from the peer resolver through a coroutine, so they appear only after events have
    // run. The local participant is listed first.
    QTRY_COMPARE(call.identities(), QStringList({ u"me"_s, u"alice"_s, u"bob"_s }));

    // A report with the local user (uid 0) changes only what it lists.
    emit call.engine->audioVolumeIndication({ { 0, 50 }, { 2001, 11 } });
    QVERIFY(call.participant(u"me"_s)->speaking);
    QVERIFY(call.participant(u"alice"_s)->speaking);
    emit call.engine->audioVolumeIndication({ { 0, 50 }, { 2002, 80 } });
    // Alice is absent from this report but stays a speaker, because a report that contains uid 0
    // is not taken as a full list of remote speakers.
    QVERIFY(call.participant(u"alice"_s)->speaking);
    QVERIFY(call.participant(u"bob"_s)->speaking);
    // A remote-only report drops remote speakers it does not list, keeps the
    // local one; 10 counts as silent.
    emit call.engine->audioVolumeIndication({ { 2001, 10 } });
    QVERIFY(call.participant(u"me"_s)->speaking);
    QVERIFY(!call.participant(u"alice"_s)->speaking);
    QVERIFY(!call.participant(u"bob"_s)->speaking);

    emit call.engine->userMuteAudio(2002, true);
    QVERIFY(call.participant(u"bob"_s)->muted);
    // With the microphone off the local user shows muted and never speaks.
    awaitTask(call.voice->setMic(false));
    QVERIFY(call.participant(u"me"_s)->muted);
    QVERIFY(!call.participant(u"me"_s)->speaking);
    // Switching the microphone off must also mute the audio in the engine, not just change what is
    // shown.
    QVERIFY(call.engine->calls.contains(QStringLiteral("muteLocalAudioStream:true")));

    emit call.engine->userOffline(2002);
    // Leaving needs no name lookup, so the new list is there as soon as the signal has been
    // handled.
    QCOMPARE(call.identities(), QStringList({ u"me"_s, u"alice"_s }));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::namesPeersOnlyWhilePresent()
{
    Call call;
    call.peers = { { 2001, u"alice"_s } };
    awaitTask(call.voice->connect());
    // The mute is requested by name before any uid is known for it, so the wrapper has to remember
    // it until the peer is named.
    awaitTask(call.voice->setLocalMute(QStringLiteral("alice"), true));
    // The peer leaves before its name arrives (the answer is on the event loop).
    emit call.engine->userJoined(2001);
    emit call.engine->userOffline(2001);
    // Lets the late answer arrive. It must be dropped, or a peer who has already left would appear
    // in the list.
    QTest::qWait(20);
    QCOMPARE(call.identities(), QStringList { u"me"_s });
    // Named when present; the local mute carries over to the named uid.
    emit call.engine->userJoined(2001);
    QTRY_COMPARE(call.identities(), QStringList({ u"me"_s, u"alice"_s }));
    // The remembered mute is applied to the uid once the name is known.
    QVERIFY(call.engine->calls.contains(QStringLiteral("muteRemoteAudioStream:2001,true")));
    // User-info events name nobody in uid mode.
    emit call.engine->userInfoUpdated(3003, QStringLiteral("carol"));
    QCOMPARE(call.identities(), QStringList({ u"me"_s, u"alice"_s }));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::accountModeNamesPeersFromUserInfo()
{
    Call call;
    call.next = material(std::nullopt);
    // The resolver could name this peer, so a lookup made in account mode would show up during the
    // wait below.
    call.peers = { { 2001, u"alice"_s } };
    awaitTask(call.voice->connect());
    emit call.engine->userJoined(2001);
    QTest::qWait(20);
    QCOMPARE(call.identities(), QStringList { u"me"_s });
    // In account mode this event supplies the name, and the report follows at once without a
    // coroutine.
    emit call.engine->userInfoUpdated(2001, QStringLiteral("alice"));
    QCOMPARE(call.identities(), QStringList({ u"me"_s, u"alice"_s }));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::disposeEndsAJoinWait()
{
    Call call;
    // Without a confirmation, connect stays in its join wait until the time limit or a dispose.
    call.confirmJoin = false;
    // Deliberately not awaited, since dispose has to come in while this is still pending.
    call.voice->connect(); // runs until the join wait
    // Four calls are the three set-up steps and the join, so the wrapper is now waiting for the
    // confirmation.
    QTRY_VERIFY(call.engine && call.engine->calls.size() == 4);
    QElapsedTimer clock;
    clock.start();
    awaitTask(call.voice->dispose());
    QVERIFY(clock.elapsed() < 150); // well before the join limit
    // The channel is left before the engine is released, and the abandoned connect does not go on
    // to create its data stream.
    QCOMPARE(call.engine->calls.mid(4), QStringList({ u"leaveChannel"_s, u"release"_s }));
}

void TstAgoraVoice::failsWhenTheJoinIsNotConfirmed()
{
    Call call;
    call.confirmJoin = false;
    // The fake never confirms, so the attempt fails once the 200 ms limit has passed.
    QVERIFY(failureOf<VoiceEngineError>(call.voice->connect()));
    // The data stream is created only after a confirmed join.
    QVERIFY(!call.engine->calls.contains(QStringLiteral("createDataStream:ordered,nosync")));
    awaitTask(call.voice->dispose());
}

void TstAgoraVoice::engineThreadEventsArriveOnTheUiThread()
{
    Call call;
    call.peers = { { 2001, u"alice"_s } };
    awaitTask(call.voice->connect());
    QThread *reportedOn = nullptr;
    auto *engine = call.engine.data();
    // The wrapper is the context object, so for a signal emitted on another thread Qt queues the
    // lambda to the wrapper's thread instead of running it on the emitting one.
    QObject::connect(engine, &AgoraEngine::userOffline, call.voice.get(),
                     [&reportedOn] { reportedOn = QThread::currentThread(); });
    // Emits from a second thread, although the engine object belongs to the thread of the test.
    QThread *library = QThread::create([engine] { emit engine->userOffline(2001); });
    library->start();
    // When this returns the signal has been emitted but the queued call has not run yet; the
    // polling below processes it.
    library->wait();
    QTRY_VERIFY(reportedOn);
    QCOMPARE(reportedOn, QThread::currentThread());
    // Permitted only because wait has returned: a QThread must not be destroyed while it is
    // running.
    delete library;
    awaitTask(call.voice->dispose());
}

// Provides a core application without a GUI, which is enough for the event loop that the waits and
// queued signals need.
QTEST_GUILESS_MAIN(TstAgoraVoice)
#include "tst_agora_voice.moc"
