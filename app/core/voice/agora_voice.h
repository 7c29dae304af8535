#pragma once

#include "core/voice/agora_engine.h"
#include "core/voice/voice_participant.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>
#include <boost/json/object.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// The Agora engine for one call in the voice channel of a space: fetches and
// checks the token material, joins by uid or by user account, carries the
// room's control messages on a data stream, names peers, keeps who is muted
// and speaking, renews the token and reports a lost call. Created per join
// and disposed when the call ends; every handler runs on the UI thread.
class AgoraVoice : public QObject
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // New token material (the extension API's "/voice/token" answer).
        std::function<QCoro::Task<boost::json::object>()> tokenProvider;
        // The user id behind a uid, or none.
        std::function<QCoro::Task<std::optional<QString>>(qint64)> resolvePeer;
        std::function<void(const QList<VoiceParticipant> &)> onParticipants;
        // The sender's user id and an accepted control message.
        std::function<void(const QString &, const boost::json::object &)> onControl;
        std::function<void()> onLost;
    };

    struct Setup
    {
        std::function<std::unique_ptr<AgoraEngine>()> engineFactory;
        QString projectId;
        std::function<qint64()> unixNow;
        std::chrono::milliseconds joinTimeout { 20000 };
    };

    // Stream messages above this size are neither sent nor taken.
    static constexpr qsizetype maxStreamMessage = 1024;

    AgoraVoice(Callbacks callbacks, Setup setup, QObject *parent = nullptr);
    ~AgoraVoice() override;

    // The one connect run of this wrapper: the first call starts it, every
    // call waits for it. Fails with "声网配置不匹配" for material of another
    // project, or when the join is not confirmed in time.
    QCoro::Task<void> connect();
    QCoro::Task<void> send(boost::json::object message);
    QCoro::Task<void> setMic(bool on);
    QCoro::Task<void> setPlayback(bool on);
    QCoro::Task<void> setAins(bool on);
    QCoro::Task<void> setLocalMute(QString account, bool mute);
    // Ends the call and releases the engine; only the first call acts. A
    // failure to leave the channel is passed on after the release.
    QCoro::Task<void> dispose();

    const QString &account() const { return m_account; }
    const QString &hostId() const { return m_hostId; }

    // The renewal delay for token material expiring at expiresAt, seen at
    // now (Unix seconds): 60 s ahead, within 1 s and 540 s.
    static std::chrono::seconds renewalDelay(qint64 expiresAt, qint64 now);
    // The delay of the renewal scheduled last; none before the first.
    std::optional<std::chrono::milliseconds> scheduledRenewal() const;

signals:
    void joined();
    void connectEnded();

private:
    QCoro::Task<void> runConnect();
    QCoro::Task<void> connectSteps();
    QCoro::Task<void> renew();
    QCoro::Task<void> namePeer(qint64 uid);
    void scheduleRenewal(const boost::json::object &material);
    void registerHandler();
    void completeJoined();
    void report();
    void setAccountOf(qint64 uid, const QString &account);
    void removeUid(qint64 uid);
    QCoro::Task<void> applyLocalMute(qint64 uid, bool mute);

    void onJoinSuccess(qint64 localUid);
    void onVolumes(const QList<AgoraSpeakerVolume> &speakers);
    void onUserJoined(qint64 uid);
    void onUserOffline(qint64 uid);
    void onUserMuteAudio(qint64 uid, bool muted);
    void onStreamMessage(qint64 uid, const QByteArray &data);
    void onConnectionState(AgoraEngine::ConnectionState state);
    void onUserInfo(qint64 uid, const QString &userAccount);

    Callbacks m_callbacks;
    Setup m_setup;
    std::unique_ptr<AgoraEngine> m_engine;
    QList<QPair<qint64, QString>> m_uidToAccount; // in insertion order
    QSet<qint64> m_leftUids;
    QSet<qint64> m_mutedUids;
    QSet<qint64> m_speakingUids;
    QSet<QString> m_locallyMutedAccounts;
    bool m_joined = false;
    bool m_connectStarted = false;
    bool m_connectDone = false;
    std::exception_ptr m_connectFailure;
    QTimer m_renewTimer;
    bool m_renewalScheduled = false;
    bool m_disposed = false;
    bool m_renewing = false;
    bool m_micOn = true;
    std::optional<int> m_streamId;
    qint64 m_localUid = 0;
    bool m_uidMode = false;
    QString m_account;
    QString m_hostId;
    QString m_channel;
};

} // namespace zuvo
