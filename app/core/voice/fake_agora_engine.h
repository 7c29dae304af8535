#pragma once

#include "core/voice/agora_engine.h"

#include <QByteArrayList>
#include <QSet>
#include <QStringList>
#include <memory>

namespace zuvo {

// An Agora engine without audio: it records the calls it gets, fails the
// ones it is told to, and confirms a join by itself unless told to wait.
// Tests and the development demo drive its events by emitting its signals.
class FakeAgoraEngine : public AgoraEngine
{
    Q_OBJECT
public:
    using AgoraEngine::AgoraEngine;

    // Call names with their arguments, e.g. "joinChannel:token,channel,1001".
    QStringList calls;
    // Also receives the calls, when set: it outlives the engine.
    std::shared_ptr<QStringList> journal;
    QByteArrayList sentMessages;
    // Names of the operations that throw VoiceEngineError.
    QSet<QString> failing;
    // Emit the join success at the join call, with this local uid.
    bool confirmJoin = true;
    qint64 confirmedUid = 0;

    QCoro::Task<void> initialize(QString projectId) override;
    QCoro::Task<void> enableAudio() override;
    QCoro::Task<void> enableAudioVolumeIndication(int intervalMs, int smooth,
                                                  bool reportVad) override;
    QCoro::Task<void> joinChannel(QString token, QString channel, qint64 uid,
                                  AgoraMediaOptions options) override;
    QCoro::Task<void> joinChannelWithUserAccount(QString token, QString channel, QString account,
                                                 AgoraMediaOptions options) override;
    QCoro::Task<int> createDataStream(bool ordered, bool syncWithAudio) override;
    QCoro::Task<void> sendStreamMessage(int streamId, QByteArray data) override;
    QCoro::Task<void> renewToken(QString token) override;
    QCoro::Task<void> muteLocalAudioStream(bool mute) override;
    QCoro::Task<void> muteRemoteAudioStream(qint64 uid, bool mute) override;
    QCoro::Task<void> adjustPlaybackSignalVolume(int volume) override;
    QCoro::Task<void> setAiNoiseSuppression(bool enabled) override;
    QCoro::Task<void> leaveChannel() override;
    QCoro::Task<void> release() override;

signals:
    // After a join has been asked for; the demo starts its peers here.
    void joinRequested();

private:
    void record(const QString &name, const QStringList &arguments = {});
};

} // namespace zuvo
