#pragma once

#include "core/models/stoat_channel.h"
#include "core/voice/agora_voice.h"
#include "core/voice/voice_control.h"
#include "core/voice/voice_engines.h"
#include "state/voice/voice_state.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

class AppState;
class StoatClient;

// The user's one voice call for the whole application (voiceProvider): joins
// a space's voice channel through the Agora wrapper and any other one through
// a LiveKit room, keeps the participants and who speaks, switches the local
// audio and carries the room's control messages. Leaves the call when the
// signed-in user changes. Every operation runs on the UI thread.
class VoiceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
    Q_PROPERTY(zuvo::VoiceState state READ state NOTIFY stateChanged)

public:
    VoiceController(AppState &appState, VoiceEngines engines, QObject *parent = nullptr);
    ~VoiceController() override;

    const VoiceState &state() const { return m_state; }

    // voiceChannelUsersProvider: the user ids of the local user's own call,
    // under its channel id, in participant order.
    const QHash<QString, QStringList> &channelUsers() const { return m_channelUsers; }

    // The channel lists' entry for a voice channel that is not the current
    // call: joins the snapshot channel with that id (nothing for an unknown
    // one). The outcome is only in the state.
    Q_INVOKABLE void joinVoiceWithRationale(const QString &channelId);
    // A tap on a voice channel in either layout: true when its call is
    // established (the voice page opens); otherwise it is joined, also
    // while a join of it still connects.
    Q_INVOKABLE bool openOrJoin(const QString &channelId);

    // Completes when the join has ended one way or the other.
    QCoro::Task<void> join(StoatChannel channel);
    // Ends the call, clears an error; passes on a failure of the Agora
    // wrapper's dispose.
    QCoro::Task<void> leave();
    QCoro::Task<void> toggleMic();
    QCoro::Task<void> toggleSpeaker();
    QCoro::Task<void> toggleAins();
    void toggleHand();
    // The host asks a participant to mute or to leave.
    void requestMute(const QString &userId);
    void requestLeave(const QString &userId);
    // The host drops a raised hand from its own list; nothing is sent.
    void clearHand(const QString &userId);
    QCoro::Task<void> toggleLocalMute(QString userId);
    // Only send the message; the caller checks the right.
    void forceMute(const QString &userId, bool muted);
    void forceDeafen(const QString &userId, bool deafened);

signals:
    void stateChanged();
    void channelUsersChanged();

private:
    QCoro::Task<void> joinLiveKit(StoatChannel channel);
    QCoro::Task<void> joinAgora(StoatChannel channel);
    QCoro::Task<void> abandonJoin(QString channelId, VoiceState::Room room);
    QCoro::Task<void> onAgoraLost(quint64 generation);
    QCoro::Task<void> setPlayback(bool on);
    AgoraVoice *createWrapper(const StoatChannel &channel, quint64 generation);

    void publish(VoiceState state);
    void setChannelUsers(const QString &channelId, const QStringList &users);
    void removeChannelUsers(const QString &channelId);
    void subscribe(const VoiceState::Room &room);
    void unsubscribe();
    void onRoomParticipants(LiveKitRoom *room);
    void onRoomData(LiveKitRoom *room, const QByteArray &payload, const QString &topic,
                    const QString &sender);
    void onRoomDisconnected(LiveKitRoom *room);
    void handleControl(const VoiceControlMessage &message);
    void broadcast(const boost::json::object &message);
    void onAuthChanged();
    std::optional<QString> selfId() const;
    StoatClient *client() const;

    AppState &m_appState;
    VoiceEngines m_engines;
    VoiceState m_state;
    QHash<QString, QStringList> m_channelUsers;
    QList<QMetaObject::Connection> m_roomListener;
    QPointer<AgoraVoice> m_agora;
    quint64 m_generation = 0;
    bool m_agoraBusy = false;
    std::optional<QString> m_userId;
};

} // namespace zuvo
