/*
 * Runs a voice call as coroutines over an engine that answers through signals. connect() starts a
 * single run that fetches token material, builds and joins the engine, opens the data stream and
 * starts the renewal timer. After that, engine signals update state keyed by uid, and report()
 * turns it into a participant list. Names come from resolvePeer or from the engine's user info,
 * depending on whether the material carried a uid. Callers may dispose or delete the object while
 * a coroutine waits, hence the QPointer and m_disposed checks after suspensions. dispose() cuts a
 * pending join short and lets the connect run finish before it takes the engine.
 */
#include "core/voice/agora_voice.h"

#include "core/voice/voice_control.h"
#include "core/voice/voice_engine_error.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QPointer>
#include <algorithm>

namespace json = boost::json;

namespace zuvo {

namespace {

constexpr int volumeIntervalMs = 300;
constexpr int volumeSmoothing = 3;
constexpr int silentVolume = 10;
constexpr qint64 renewAheadSeconds = 60;
constexpr qint64 shortestRenewalSeconds = 1;
constexpr qint64 longestRenewalSeconds = 540;

// A missing key and a value of another type both give none, so callers test one optional for
// either case.
std::optional<QString> textAt(const json::object &material, const char *key)
{
    const json::value *value = material.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<qint64> integerAt(const json::object &material, const char *key)
{
    const json::value *value = material.if_contains(key);
    if (value && value->is_int64())
        return value->get_int64();
    // Boost.JSON may hold a whole number as unsigned. It is taken up to 9223372036854775807, as
    // one more would not fit the signed result; a floating-point value such as 5.0 gives none.
    if (value && value->is_uint64() && value->get_uint64() <= quint64(INT64_MAX))
        return qint64(value->get_uint64());
    return std::nullopt;
}

} // namespace

AgoraVoice::AgoraVoice(Callbacks callbacks, Setup setup, QObject *parent)
    : QObject(parent), m_callbacks(std::move(callbacks)), m_setup(std::move(setup))
{
    // Single shot, because each renewal sets the next delay from the material it has just
    // received.
    m_renewTimer.setSingleShot(true);
    // Qt's default coarse timer may be about 5% off, which on a 540 s delay is 27 s, nearly half
    // of the 60 s margin.
    m_renewTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_renewTimer, &QTimer::timeout, this, [this] { renew(); });
}

AgoraVoice::~AgoraVoice()
{
    // Deletion is left to the event loop, since the engine may be in the middle of emitting the
    // signal that led here.
    if (m_engine)
        m_engine.release()->deleteLater();
}

// With now at 1000, an expiry at 1300 gives 300 - 60 = 240 s. One at 1030 gives -30, raised to 1
// s, and one at 5000 gives 3940, cut to 540 s.
std::chrono::seconds AgoraVoice::renewalDelay(qint64 expiresAt, qint64 now)
{
    return std::chrono::seconds(std::clamp(expiresAt - now - renewAheadSeconds,
                                           shortestRenewalSeconds, longestRenewalSeconds));
}

std::optional<std::chrono::milliseconds> AgoraVoice::scheduledRenewal() const
{
    // The flag is needed because an unset timer also has an interval, 0. The value returned is the
    // full delay, not the time remaining.
    if (!m_renewalScheduled)
        return std::nullopt;
    return m_renewTimer.intervalAsDuration();
}

QCoro::Task<void> AgoraVoice::connect()
{
    QPointer<AgoraVoice> self(this);
    // Set before the run starts, so a call made while it is under way only waits for its end.
    if (!m_connectStarted) {
        m_connectStarted = true;
        runConnect();
    }
    // QCoro tasks start at once, so the run may already be over here. Its signal would then have
    // passed, and waiting for it would never end.
    if (self && !m_connectDone)
        co_await qCoro(this, &AgoraVoice::connectEnded);
    // The failure is kept, so later callers get the same exception as the first; there is no
    // second attempt.
    if (self && m_connectFailure)
        std::rethrow_exception(m_connectFailure);
}

// Nobody awaits this task, so a failure is stored for connect() to rethrow instead of being lost
// with the task.
QCoro::Task<void> AgoraVoice::runConnect()
{
    QPointer<AgoraVoice> self(this);
    std::exception_ptr failure;
    try {
        co_await connectSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Result and flag are in place before the signal, because waiters in connect() and dispose()
    // go on from it and connect() then reads the failure.
    m_connectFailure = failure;
    m_connectDone = true;
    emit connectEnded();
}

QCoro::Task<void> AgoraVoice::connectSteps()
{
    QPointer<AgoraVoice> self(this);
    const json::object material = co_await m_callbacks.tokenProvider();
    if (!self || m_disposed)
        co_return;

    const std::optional<QString> appId = textAt(material, "app_id");
    const std::optional<QString> token = textAt(material, "token");
    const std::optional<QString> account = textAt(material, "account");
    const std::optional<QString> channel = textAt(material, "channel");
    // Comparing an optional with a plain value makes a missing app_id count as a mismatch too.
    if (appId != m_setup.projectId || !token || !account || !channel)
        throw VoiceEngineError("声网配置不匹配");
    m_account = *account;
    m_hostId = textAt(material, "host_id").value_or(QString());
    m_channel = *channel;
    // A uid in the material selects uid mode for the whole call: it decides the join call, where
    // peer names come from and what a renewal must match.
    if (const std::optional<qint64> uid = integerAt(material, "uid")) {
        m_uidMode = true;
        m_localUid = *uid;
    }

    m_engine = m_setup.engineFactory();
    AgoraEngine *engine = m_engine.get();
    co_await engine->initialize(m_setup.projectId);
    if (!self || m_disposed)
        co_return;

    // Connected before the join, since the engine may confirm it while the join call is still
    // running.
    registerHandler();
    co_await engine->enableAudio();
    co_await engine->enableAudioVolumeIndication(volumeIntervalMs, volumeSmoothing, true);
    if (!self || m_disposed)
        co_return;

    if (m_uidMode)
        co_await engine->joinChannel(*token, m_channel, m_localUid, AgoraMediaOptions {});
    else
        co_await engine->joinChannelWithUserAccount(*token, m_channel, m_account,
                                                    AgoraMediaOptions {});
    if (!self)
        co_return;
    // If the confirmation, or dispose(), came during the join call, the joined signal is already
    // gone and waiting would only run into the timeout.
    if (!m_joined) {
        const auto confirmed = co_await qCoro(this, &AgoraVoice::joined, m_setup.joinTimeout);
        if (!self)
            co_return;
        // dispose() also emits joined to end this wait, so a disposed call leaves quietly below
        // instead of reporting a timeout.
        if (!confirmed && !m_disposed)
            throw VoiceEngineError("声网加入频道超时");
    }
    if (m_disposed)
        co_return;

    const int stream = co_await engine->createDataStream(true, false);
    if (!self || m_disposed)
        co_return;
    // From here on send() lets messages through; until then it drops them.
    m_streamId = stream;
    scheduleRenewal(material);
}

void AgoraVoice::registerHandler()
{
    AgoraEngine *engine = m_engine.get();
    QObject::connect(engine, &AgoraEngine::joinChannelSuccess, this, &AgoraVoice::onJoinSuccess);
    QObject::connect(engine, &AgoraEngine::audioVolumeIndication, this, &AgoraVoice::onVolumes);
    QObject::connect(engine, &AgoraEngine::userJoined, this, &AgoraVoice::onUserJoined);
    QObject::connect(engine, &AgoraEngine::userOffline, this, &AgoraVoice::onUserOffline);
    QObject::connect(engine, &AgoraEngine::userMuteAudio, this, &AgoraVoice::onUserMuteAudio);
    QObject::connect(engine, &AgoraEngine::streamMessage, this, &AgoraVoice::onStreamMessage);
    QObject::connect(engine, &AgoraEngine::requestToken, this, [this] { renew(); });
    QObject::connect(engine, &AgoraEngine::tokenPrivilegeWillExpire, this, [this] { renew(); });
    QObject::connect(engine, &AgoraEngine::connectionStateChanged, this,
                     &AgoraVoice::onConnectionState);
    QObject::connect(engine, &AgoraEngine::userInfoUpdated, this, &AgoraVoice::onUserInfo);
}

void AgoraVoice::scheduleRenewal(const json::object &material)
{
    // Stopped before the check, so material without an expiry leaves no old timer running when
    // this throws.
    m_renewTimer.stop();
    const std::optional<qint64> expiresAt = integerAt(material, "expires_at");
    if (!expiresAt)
        throw VoiceEngineError("声网令牌缺少有效期");
    const qint64 now = m_setup.unixNow ? m_setup.unixNow() : QDateTime::currentSecsSinceEpoch();
    m_renewTimer.setInterval(renewalDelay(*expiresAt, now));
    m_renewalScheduled = true;
    m_renewTimer.start();
}

QCoro::Task<void> AgoraVoice::renew()
{
    // The timer and two engine signals can all ask for a renewal around the same time; the first
    // one runs and the others return.
    if (m_disposed || m_renewing)
        co_return;
    m_renewing = true;
    QPointer<AgoraVoice> self(this);
    bool failed = false;
    try {
        const json::object material = co_await m_callbacks.tokenProvider();
        if (!self)
            co_return;
        if (!m_disposed) {
            // A renewal may only extend the session already joined. Material for another project,
            // account or channel, or in uid mode another or missing uid, ends in onLost and its
            // token never reaches the engine.
            const bool same = textAt(material, "app_id") == m_setup.projectId
                && textAt(material, "account") == m_account
                && textAt(material, "channel") == m_channel
                && (!m_uidMode || integerAt(material, "uid") == m_localUid);
            const std::optional<QString> token = textAt(material, "token");
            if (!same || !token || !m_engine)
                throw VoiceEngineError("身份已变化");
            co_await m_engine->renewToken(*token);
            if (!self)
                co_return;
            scheduleRenewal(material);
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // onLost may delete this object, hence the further check below. m_renewing is still set during
    // the callback, so a renewal requested from inside it returns at once.
    if (failed && !m_disposed && m_callbacks.onLost)
        m_callbacks.onLost();
    if (self)
        m_renewing = false;
}

// Shared by the real confirmation and dispose(); the flag makes joined fire once at most.
void AgoraVoice::completeJoined()
{
    if (m_joined)
        return;
    m_joined = true;
    emit joined();
}

void AgoraVoice::onJoinSuccess(qint64 localUid)
{
    if (m_disposed)
        return;
    // A reported uid of 0 keeps the one from the material: with 1001 there and 0 here, the local
    // entry stays under 1001.
    if (localUid != 0)
        m_localUid = localUid;
    setAccountOf(m_localUid, m_account);
    completeJoined();
    report();
}

void AgoraVoice::onVolumes(const QList<AgoraSpeakerVolume> &speakers)
{
    if (m_disposed)
        return;
    // Uid 0 stands for the local user. A list without it, even an empty one, is taken as the full
    // set of remote speakers; a list with it leaves unlisted remote speakers as they were.
    const bool remoteOnly = std::none_of(speakers.begin(), speakers.end(),
                                         [](const auto &entry) { return entry.uid == 0; });
    // With 5, 7 and the local uid speaking, a report naming only 7 drops 5 and keeps the local
    // one.
    if (remoteOnly) {
        for (auto it = m_speakingUids.begin(); it != m_speakingUids.end();) {
            if (*it != m_localUid)
                it = m_speakingUids.erase(it);
            else
                ++it;
        }
    }
    for (const AgoraSpeakerVolume &entry : speakers) {
        if (!entry.uid)
            continue;
        const qint64 uid = *entry.uid == 0 ? m_localUid : *entry.uid;
        // A volume of exactly 10 is still silence and 11 is speech; a missing volume counts as
        // silence.
        if (entry.volume && *entry.volume > silentVolume)
            m_speakingUids.insert(uid);
        else
            m_speakingUids.remove(uid);
    }
    report();
}

void AgoraVoice::onUserJoined(qint64 uid)
{
    // Clears the mark of an earlier leave, without which namePeer() and onUserInfo() would refuse
    // a uid that returns.
    m_leftUids.remove(uid);
    if (m_uidMode && !m_disposed)
        namePeer(uid);
}

QCoro::Task<void> AgoraVoice::namePeer(qint64 uid)
{
    QPointer<AgoraVoice> self(this);
    std::optional<QString> account;
    try {
        account = co_await m_callbacks.resolvePeer(uid);
    } catch (...) {
        co_return;
    }
    // The peer may have left while its name was being looked up; adding it now would leave a
    // participant that no later event removes.
    if (!self || m_disposed || m_leftUids.contains(uid) || !account || account->isEmpty())
        co_return;
    setAccountOf(uid, *account);
    try {
        // The mute is remembered by account, so it has to be applied again when the account
        // appears under a new uid.
        co_await applyLocalMute(uid, m_locallyMutedAccounts.contains(*account));
    } catch (...) { }
    if (self)
        report();
}

void AgoraVoice::onUserOffline(qint64 uid)
{
    if (m_disposed)
        return;
    // Remembered so that a name arriving late cannot bring the uid back.
    m_leftUids.insert(uid);
    removeUid(uid);
    m_mutedUids.remove(uid);
    m_speakingUids.remove(uid);
    report();
}

void AgoraVoice::onUserMuteAudio(qint64 uid, bool muted)
{
    if (m_disposed)
        return;
    // Kept even for a uid without a name yet; report() uses it once the name is known.
    if (muted)
        m_mutedUids.insert(uid);
    else
        m_mutedUids.remove(uid);
    report();
}

void AgoraVoice::onStreamMessage(qint64 uid, const QByteArray &data)
{
    if (m_disposed || data.size() > maxStreamMessage)
        return;
    // Messages from a uid without a known account are dropped, as onControl needs the sender's
    // account.
    const auto sender = std::find_if(m_uidToAccount.cbegin(), m_uidToAccount.cend(),
                                     [uid](const auto &entry) { return entry.first == uid; });
    if (sender == m_uidToAccount.cend())
        return;
    const std::optional<json::object> message = VoiceControlMessage::decode(data);
    if (!message)
        return;
    const json::value *topic = message->if_contains("topic");
    if (!topic || !topic->is_string()
        || topic->get_string()
            != json::string_view(VoiceControlMessage::topic.data(),
                                 size_t(VoiceControlMessage::topic.size())))
        return;
    try {
        if (m_callbacks.onControl)
            m_callbacks.onControl(sender->second, *message);
    } catch (...) { }
}

void AgoraVoice::onConnectionState(AgoraEngine::ConnectionState state)
{
    if (!m_disposed && state == AgoraEngine::ConnectionState::failed && m_callbacks.onLost)
        m_callbacks.onLost();
}

void AgoraVoice::onUserInfo(qint64 uid, const QString &userAccount)
{
    // In uid mode names come from resolvePeer, so the engine's own account names are ignored.
    if (m_disposed || m_uidMode || m_leftUids.contains(uid) || userAccount.isEmpty())
        return;
    setAccountOf(uid, userAccount);
    // The wrapper owns the task through its parameter, which lives as long as the coroutine, and
    // swallows a failed mute. report() below does not wait for it.
    [](QCoro::Task<void> task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) { }
    }(applyLocalMute(uid, m_locallyMutedAccounts.contains(userAccount)));
    report();
}

QCoro::Task<void> AgoraVoice::applyLocalMute(qint64 uid, bool mute)
{
    if (m_engine)
        co_await m_engine->muteRemoteAudioStream(uid, mute);
}

// A known uid is renamed in place, so its position in the reported list does not change.
void AgoraVoice::setAccountOf(qint64 uid, const QString &account)
{
    for (auto &entry : m_uidToAccount) {
        if (entry.first == uid) {
            entry.second = account;
            return;
        }
    }
    m_uidToAccount.append({ uid, account });
}

void AgoraVoice::removeUid(qint64 uid)
{
    m_uidToAccount.removeIf([uid](const auto &entry) { return entry.first == uid; });
}

void AgoraVoice::report()
{
    if (m_disposed || !m_callbacks.onParticipants)
        return;
    QList<VoiceParticipant> participants;
    participants.reserve(m_uidToAccount.size());
    for (const auto &[uid, account] : std::as_const(m_uidToAccount)) {
        VoiceParticipant participant;
        participant.identity = account;
        participant.isLocal = uid == m_localUid;
        // The local state follows m_micOn, not the engine's events: with the microphone off the
        // local user shows as muted and not speaking, even if its uid is still in m_speakingUids.
        participant.muted = participant.isLocal ? !m_micOn : m_mutedUids.contains(uid);
        participant.speaking = m_speakingUids.contains(uid) && (!participant.isLocal || m_micOn);
        participants.append(participant);
    }
    m_callbacks.onParticipants(participants);
}

QCoro::Task<void> AgoraVoice::send(json::object message)
{
    if (m_disposed || !m_streamId || !m_engine)
        co_return;
    // Added before encoding, so the topic counts towards the size limit; an oversized message is
    // dropped without an error.
    message["topic"] = json::string_view(VoiceControlMessage::topic.data(),
                                         size_t(VoiceControlMessage::topic.size()));
    const QByteArray bytes = VoiceControlMessage::encode(message);
    if (bytes.size() > maxStreamMessage)
        co_return;
    co_await m_engine->sendStreamMessage(*m_streamId, bytes);
}

QCoro::Task<void> AgoraVoice::setMic(bool on)
{
    if (!m_engine)
        co_return;
    QPointer<AgoraVoice> self(this);
    co_await m_engine->muteLocalAudioStream(!on);
    if (!self)
        co_return;
    // Changed only after the engine has accepted it; if the call throws, the old state stays and
    // nothing is reported.
    m_micOn = on;
    report();
}

QCoro::Task<void> AgoraVoice::setPlayback(bool on)
{
    if (m_engine)
        co_await m_engine->adjustPlaybackSignalVolume(on ? 100 : 0);
}

QCoro::Task<void> AgoraVoice::setAins(bool on)
{
    if (m_engine)
        co_await m_engine->setAiNoiseSuppression(on);
}

QCoro::Task<void> AgoraVoice::setLocalMute(QString account, bool mute)
{
    // Recorded even if the account has no uid now; namePeer() and onUserInfo() apply it when one
    // appears.
    if (mute)
        m_locallyMutedAccounts.insert(account);
    else
        m_locallyMutedAccounts.remove(account);
    // Collected first, because joins and leaves can change m_uidToAccount while the loop below
    // waits.
    QList<qint64> uids;
    for (const auto &[uid, mapped] : std::as_const(m_uidToAccount)) {
        if (mapped == account)
            uids.append(uid);
    }
    QPointer<AgoraVoice> self(this);
    for (const qint64 uid : std::as_const(uids)) {
        if (!self)
            co_return;
        co_await applyLocalMute(uid, mute);
    }
}

QCoro::Task<void> AgoraVoice::dispose()
{
    if (m_disposed)
        co_return;
    m_disposed = true;
    m_renewTimer.stop();
    // Wakes a connect run that waits for the join, which could otherwise hold up disposal for the
    // whole join timeout, 20 s by default.
    completeJoined();
    QPointer<AgoraVoice> self(this);
    // The connect steps use the engine through a raw pointer, so it is taken only after they have
    // ended.
    if (m_connectStarted && !m_connectDone)
        co_await qCoro(this, &AgoraVoice::connectEnded);
    if (!self)
        co_return;
    // From here only the local pointer is used, so the rest works even if this object is deleted
    // during a wait. Methods that test m_engine now do nothing.
    std::unique_ptr<AgoraEngine> engine = std::move(m_engine);
    if (!engine)
        co_return;
    // Held back so that a failed leave does not skip the release.
    std::exception_ptr leaveFailure;
    try {
        co_await engine->leaveChannel();
    } catch (...) {
        leaveFailure = std::current_exception();
    }
    co_await engine->release();
    engine.release()->deleteLater();
    if (leaveFailure)
        std::rethrow_exception(leaveFailure);
}

} // namespace zuvo
