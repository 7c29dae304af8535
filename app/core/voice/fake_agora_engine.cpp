/*
 * Stands in for the engine by writing down calls instead of handling audio. The operations pass
 * through record(), which logs the call and then throws if its name is in the failing set, so what
 * follows in an operation happens only on success. The two join calls also emit signals, which
 * lets a caller such as AgoraVoice complete its connect run without a network.
 */
#include "core/voice/fake_agora_engine.h"

#include "core/voice/voice_engine_error.h"

namespace zuvo {

void FakeAgoraEngine::record(const QString &name, const QStringList &arguments)
{
    // Without arguments only the name is stored, as in "enableAudio"; with them it reads like
    // "muteRemoteAudioStream:1001,true".
    calls.append(arguments.isEmpty() ? name : name + u':' + arguments.join(u','));
    if (journal)
        journal->append(calls.last());
    // Thrown after logging, so a failed call still shows up in the list.
    if (failing.contains(name))
        throw VoiceEngineError(name.toStdString() + " failed");
}

QCoro::Task<void> FakeAgoraEngine::initialize(QString projectId)
{
    record(QStringLiteral("initialize"), { projectId });
    // This makes the function a coroutine, so an exception from record() is kept in the task and
    // reaches the caller at its co_await.
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::enableAudio()
{
    record(QStringLiteral("enableAudio"));
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::enableAudioVolumeIndication(int intervalMs, int smooth,
                                                               bool reportVad)
{
    record(QStringLiteral("enableAudioVolumeIndication"),
           { QString::number(intervalMs), QString::number(smooth),
             reportVad ? QStringLiteral("true") : QStringLiteral("false") });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::joinChannel(QString token, QString channel, qint64 uid,
                                               AgoraMediaOptions)
{
    record(QStringLiteral("joinChannel"), { token, channel, QString::number(uid) });
    // Emitted before confirmJoin is read, so a listener can still change confirmJoin or
    // confirmedUid for this join.
    emit joinRequested();
    if (confirmJoin)
        emit joinChannelSuccess(confirmedUid);
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::joinChannelWithUserAccount(QString token, QString channel,
                                                              QString account, AgoraMediaOptions)
{
    record(QStringLiteral("joinChannelWithUserAccount"), { token, channel, account });
    emit joinRequested();
    if (confirmJoin)
        emit joinChannelSuccess(confirmedUid);
    co_return;
}

QCoro::Task<int> FakeAgoraEngine::createDataStream(bool ordered, bool syncWithAudio)
{
    record(QStringLiteral("createDataStream"),
           { ordered ? QStringLiteral("ordered") : QStringLiteral("unordered"),
             syncWithAudio ? QStringLiteral("sync") : QStringLiteral("nosync") });
    // A fixed id, so a later send is logged as "sendStreamMessage:7".
    co_return 7;
}

QCoro::Task<void> FakeAgoraEngine::sendStreamMessage(int streamId, QByteArray data)
{
    record(QStringLiteral("sendStreamMessage"), { QString::number(streamId) });
    // The payload is kept here and not in the call text; a send told to fail is logged but leaves
    // no payload.
    sentMessages.append(data);
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::renewToken(QString token)
{
    record(QStringLiteral("renewToken"), { token });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::muteLocalAudioStream(bool mute)
{
    record(QStringLiteral("muteLocalAudioStream"),
           { mute ? QStringLiteral("true") : QStringLiteral("false") });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::muteRemoteAudioStream(qint64 uid, bool mute)
{
    record(QStringLiteral("muteRemoteAudioStream"),
           { QString::number(uid), mute ? QStringLiteral("true") : QStringLiteral("false") });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::adjustPlaybackSignalVolume(int volume)
{
    record(QStringLiteral("adjustPlaybackSignalVolume"), { QString::number(volume) });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::setAiNoiseSuppression(bool enabled)
{
    record(QStringLiteral("setAiNoiseSuppression"),
           { enabled ? QStringLiteral("true") : QStringLiteral("false") });
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::leaveChannel()
{
    record(QStringLiteral("leaveChannel"));
    co_return;
}

QCoro::Task<void> FakeAgoraEngine::release()
{
    // Only logged: the object stays usable, and its owner still has to delete it.
    record(QStringLiteral("release"));
    co_return;
}

} // namespace zuvo
