#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

namespace zuvo {

// One entry of an audio volume report; uid 0 stands for the local user.
struct AgoraSpeakerVolume
{
    std::optional<qint64> uid;
    std::optional<int> volume;
};

// Channel media options of a join.
struct AgoraMediaOptions
{
    bool publishMicrophone = true;
    bool publishCamera = false;
    bool autoSubscribeAudio = true;
    bool autoSubscribeVideo = false;
    bool broadcaster = true;
};

// The Agora real-time engine as the voice wrapper uses it: one object per
// call. An adapter over the vendor library implements the operations (each
// throws VoiceEngineError when the library refuses) and emits the signals
// from whatever thread the library calls back on. The object itself lives
// on the UI thread, so every connection to a UI-thread receiver is queued
// there by Qt; listeners never run on an engine thread.
class AgoraEngine : public QObject
{
    Q_OBJECT
public:
    enum class ConnectionState { disconnected, connecting, connected, reconnecting, failed };
    Q_ENUM(ConnectionState)

    using QObject::QObject;

    // With the live-broadcasting channel profile.
    virtual QCoro::Task<void> initialize(QString projectId) = 0;
    virtual QCoro::Task<void> enableAudio() = 0;
    virtual QCoro::Task<void> enableAudioVolumeIndication(int intervalMs, int smooth,
                                                          bool reportVad)
        = 0;
    virtual QCoro::Task<void> joinChannel(QString token, QString channel, qint64 uid,
                                          AgoraMediaOptions options)
        = 0;
    virtual QCoro::Task<void> joinChannelWithUserAccount(QString token, QString channel,
                                                         QString account, AgoraMediaOptions options)
        = 0;
    // The new stream's id.
    virtual QCoro::Task<int> createDataStream(bool ordered, bool syncWithAudio) = 0;
    virtual QCoro::Task<void> sendStreamMessage(int streamId, QByteArray data) = 0;
    virtual QCoro::Task<void> renewToken(QString token) = 0;
    virtual QCoro::Task<void> muteLocalAudioStream(bool mute) = 0;
    virtual QCoro::Task<void> muteRemoteAudioStream(qint64 uid, bool mute) = 0;
    virtual QCoro::Task<void> adjustPlaybackSignalVolume(int volume) = 0;
    // Always asked for in the aggressive mode.
    virtual QCoro::Task<void> setAiNoiseSuppression(bool enabled) = 0;
    virtual QCoro::Task<void> leaveChannel() = 0;
    virtual QCoro::Task<void> release() = 0;

signals:
    // localUid is 0 when the connection reports none.
    void joinChannelSuccess(qint64 localUid);
    void audioVolumeIndication(const QList<zuvo::AgoraSpeakerVolume> &speakers);
    void userJoined(qint64 uid);
    void userOffline(qint64 uid);
    void userMuteAudio(qint64 uid, bool muted);
    void streamMessage(qint64 uid, const QByteArray &data);
    void requestToken();
    void tokenPrivilegeWillExpire();
    void connectionStateChanged(zuvo::AgoraEngine::ConnectionState state);
    void userInfoUpdated(qint64 uid, const QString &userAccount);
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AgoraSpeakerVolume)
