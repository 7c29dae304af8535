#include "state/voice/voice_controller.h"

#include "core/api/http_error.h"
#include "core/api/stoat_client.h"
#include "core/async/wait_at_least.h"
#include "core/voice/voice_engine_error.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QCoro/QCoroTimer>
#include <exception>

namespace json = boost::json;

namespace zuvo {

namespace {

const char *const logPrefix = "[Voice] ";

QList<VoiceParticipant> snapshotOf(const LiveKitRoom &room)
{
    QList<VoiceParticipant> participants;
    for (const LiveKitParticipantInfo &info : room.participants())
        participants.append({ info.identity, info.name, info.speaking, info.muted, info.isLocal });
    return participants;
}

QString joinFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        const json::value &body = error.body();
        if (body.is_object()) {
            const json::value *type = body.get_object().if_contains("type");
            if (type && type->is_string() && type->get_string() == "AlreadyConnected")
                return QStringLiteral("您似乎已在其他语音频道中，请稍等几秒后重试");
        }
        const int status = error.statusCode().value_or(0);
        if (status != 0)
            return QStringLiteral("加入语音失败（%1），请重试").arg(status);
        return QStringLiteral("网络连接失败，请检查网络后重试");
    } catch (const std::exception &error) {
        return QStringLiteral("加入语音失败：") + QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("加入语音失败：未知错误");
    }
}

bool isBadRequest(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        return error.statusCode() == 400;
    } catch (...) {
        return false;
    }
}

QCoro::Task<json::object> tokenFor(QPointer<StoatClient> client, QString channelId)
{
    if (!client)
        throw VoiceEngineError("signed out");
    co_return co_await client->agoraVoiceToken(channelId);
}

QCoro::Task<std::optional<QString>> peerFor(QPointer<StoatClient> client, QString channelId,
                                            qint64 uid)
{
    if (!client)
        co_return std::nullopt;
    co_return co_await client->agoraPeerIdentity(channelId, uid);
}

QCoro::Task<void> disposeAndDelete(QPointer<AgoraVoice> wrapper)
{
    if (!wrapper)
        co_return;
    std::exception_ptr failure;
    try {
        co_await wrapper->dispose();
    } catch (...) {
        failure = std::current_exception();
    }
    if (wrapper)
        wrapper->deleteLater();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

VoiceController::VoiceController(AppState &appState, VoiceEngines engines, QObject *parent)
    : QObject(parent), m_appState(appState), m_engines(std::move(engines))
{
    m_userId = selfId();
    connect(appState.auth(), &AuthController::stateChanged, this, &VoiceController::onAuthChanged);
}

VoiceController::~VoiceController()
{
    ++m_generation;
    unsubscribe();
    if (m_agora) {
        m_agora->setParent(nullptr);
        fireAndForget(disposeAndDelete(m_agora), QString::fromLatin1(logPrefix));
    }
}

StoatClient *VoiceController::client() const
{
    return m_appState.stoatClient();
}

std::optional<QString> VoiceController::selfId() const
{
    const std::optional<StoatUser> &user = m_appState.auth()->state().user();
    if (!user)
        return std::nullopt;
    return user->id();
}

void VoiceController::onAuthChanged()
{
    const std::optional<QString> now = selfId();
    if (now == m_userId)
        return;
    m_userId = now;
    if (m_state.channelId())
        fireAndForget(leave(), QString::fromLatin1(logPrefix));
}

void VoiceController::publish(VoiceState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void VoiceController::setChannelUsers(const QString &channelId, const QStringList &users)
{
    QHash<QString, QStringList> next = m_channelUsers;
    next.insert(channelId, users);
    m_channelUsers = std::move(next);
    emit channelUsersChanged();
}

void VoiceController::removeChannelUsers(const QString &channelId)
{
    if (!m_channelUsers.contains(channelId))
        return;
    QHash<QString, QStringList> next = m_channelUsers;
    next.remove(channelId);
    m_channelUsers = std::move(next);
    emit channelUsersChanged();
}

void VoiceController::joinVoiceWithRationale(const QString &channelId)
{
    const std::optional<ReadySnapshot> &ready = m_appState.ready();
    const json::object *channel = ready ? ready->channel(channelId) : nullptr;
    if (!channel)
        return;
    fireAndForget(join(StoatChannel::fromJson(*channel)), QString::fromLatin1(logPrefix));
}

bool VoiceController::openOrJoin(const QString &channelId)
{
    if (m_state.established() && m_state.channelId() == channelId)
        return true;
    joinVoiceWithRationale(channelId);
    return false;
}

QCoro::Task<void> VoiceController::join(StoatChannel channel)
{
    if (m_agoraBusy)
        co_return;
    if (channel.serverId())
        co_await joinAgora(std::move(channel));
    else
        co_await joinLiveKit(std::move(channel));
}

// ---- LiveKit ----

QCoro::Task<void> VoiceController::joinLiveKit(StoatChannel channel)
{
    QPointer<VoiceController> self(this);
    if (m_state.established())
        co_await leave();
    if (!self)
        co_return;
    const QString channelId = channel.id();
    const std::optional<QString> previous = m_state.channelId();
    // Every later leave, sign-out or join supersedes this one.
    const quint64 generation = ++m_generation;
    const auto superseded = [&self, this, generation] {
        return !self || m_generation != generation;
    };
    publish(VoiceState::joining(channelId, channel.name()));

    VoiceState::Room room;
    std::exception_ptr failure;
    try {
        const bool granted = co_await m_engines.microphone->request();
        if (superseded()) {
            co_await abandonJoin(channelId, room);
            co_return;
        }
        if (!granted) {
            publish(VoiceState::failed(QStringLiteral("需要麦克风权限才能加入语音")));
            co_return;
        }
        QPointer<StoatClient> http = client();
        if (previous && *previous != channelId && http)
            co_await http->leaveCall(*previous);
        if (superseded() || !http) {
            co_await abandonJoin(channelId, room);
            co_return;
        }

        std::optional<CallCredentials> credentials;
        std::exception_ptr firstFailure;
        try {
            credentials = co_await http->joinCall(channelId);
        } catch (...) {
            firstFailure = std::current_exception();
        }
        if (firstFailure) {
            if (!isBadRequest(firstFailure) || !http)
                std::rethrow_exception(firstFailure);
            co_await http->leaveCall(channelId);
            if (!superseded())
                co_await waitAtLeast(m_engines.joinRetryWait);
            if (superseded() || !http) {
                co_await abandonJoin(channelId, room);
                co_return;
            }
            credentials = co_await http->joinCall(channelId);
        }
        if (superseded()) {
            co_await abandonJoin(channelId, room);
            co_return;
        }

        std::unique_ptr<LiveKitRoom> created
            = m_engines.createRoom ? m_engines.createRoom() : nullptr;
        if (!created)
            throw VoiceEngineError("本机没有语音引擎");
        room = VoiceState::Room(created.release(), [](LiveKitRoom *done) { done->deleteLater(); });
        subscribe(room);

        co_await room->connectTo(credentials->url, credentials->token);
        if (superseded()) {
            co_await abandonJoin(channelId, room);
            co_return;
        }
        if (room->hasLocalParticipant())
            co_await room->setMicrophoneEnabled(true);
        if (superseded()) {
            co_await abandonJoin(channelId, room);
            co_return;
        }
        co_await m_engines.setSpeakerOutputPreferred(true);
        if (superseded()) {
            co_await abandonJoin(channelId, room);
            co_return;
        }
        publish(VoiceState::inCall(channelId, channel.name(), room, snapshotOf(*room), false));
        setChannelUsers(channelId, m_state.identities());
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (superseded()) {
        co_await abandonJoin(channelId, room);
        co_return;
    }
    publish(VoiceState::failed(joinFailureText(failure)));
    if (room) {
        unsubscribe();
        co_await abandonJoin(channelId, room);
    }
}

// A LiveKit join that lost its place: its room goes, and so does its call
// on the server unless a newer join is for the same channel.
QCoro::Task<void> VoiceController::abandonJoin(QString channelId, VoiceState::Room room)
{
    QPointer<VoiceController> self(this);
    if (room) {
        try {
            co_await room->disconnectRoom();
        } catch (...) { }
        try {
            co_await room->dispose();
        } catch (...) { }
    }
    if (!self || m_state.channelId() == channelId)
        co_return;
    if (QPointer<StoatClient> http = client())
        co_await http->leaveCall(channelId);
}

void VoiceController::subscribe(const VoiceState::Room &room)
{
    unsubscribe();
    LiveKitRoom *raw = room.get();
    m_roomListener = {
        connect(raw, &LiveKitRoom::participantsChanged, this,
                [this, raw] { onRoomParticipants(raw); }),
        connect(raw, &LiveKitRoom::dataReceived, this,
                [this, raw](const QByteArray &payload, const QString &topic,
                            const QString &sender) { onRoomData(raw, payload, topic, sender); }),
        connect(raw, &LiveKitRoom::disconnected, this, [this, raw] { onRoomDisconnected(raw); }),
    };
}

void VoiceController::unsubscribe()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_roomListener))
        disconnect(connection);
    m_roomListener.clear();
}

void VoiceController::onRoomParticipants(LiveKitRoom *room)
{
    if (room != m_state.room().get())
        return;
    publish(m_state.copyWith({ .participants = snapshotOf(*room) }));
    if (m_state.channelId())
        setChannelUsers(*m_state.channelId(), m_state.identities());
}

void VoiceController::onRoomData(LiveKitRoom *room, const QByteArray &payload, const QString &topic,
                                 const QString &sender)
{
    if (room != m_state.room().get() || topic != VoiceControlMessage::topic)
        return;
    const std::optional<json::object> object = VoiceControlMessage::decode(payload);
    if (!object)
        return;
    const std::optional<VoiceControlMessage> message = VoiceControlMessage::read(*object);
    // A LiveKit room has no host.
    if (message && message->acceptedFrom(sender, std::nullopt))
        handleControl(*message);
}

void VoiceController::onRoomDisconnected(LiveKitRoom *room)
{
    if (room != m_state.room().get())
        return;
    const VoiceState::Room lost = m_state.room();
    const std::optional<QString> channelId = m_state.channelId();
    publish(VoiceState::failed(QStringLiteral("语音连接已断开，请重新加入")));
    if (channelId)
        removeChannelUsers(*channelId);
    fireAndForget(lost->dispose(), QString::fromLatin1(logPrefix));
}

// ---- Agora ----

AgoraVoice *VoiceController::createWrapper(const StoatChannel &channel, quint64 generation)
{
    QPointer<VoiceController> self(this);
    QPointer<StoatClient> http = client();
    const QString channelId = channel.id();
    AgoraVoice::Callbacks callbacks;
    callbacks.tokenProvider = [http, channelId] {
        return tokenFor(http, channelId);
    };
    callbacks.resolvePeer = [http, channelId](qint64 uid) {
        return peerFor(http, channelId, uid);
    };
    callbacks.onParticipants = [self, generation, channelId](const QList<VoiceParticipant> &list) {
        if (!self || self->m_generation != generation)
            return;
        VoiceState state = self->m_state;
        QSet<QString> present;
        for (const VoiceParticipant &participant : list)
            present.insert(participant.identity);
        QSet<QString> hands = state.raisedHands();
        hands.intersect(present);
        self->publish(state.copyWith({ .participants = list, .raisedHands = hands }));
        self->setChannelUsers(channelId, self->m_state.identities());
    };
    callbacks.onControl = [self, generation](const QString &sender, const json::object &object) {
        if (!self || self->m_generation != generation || !self->m_agora)
            return;
        const std::optional<VoiceControlMessage> message = VoiceControlMessage::read(object);
        if (message && message->acceptedFrom(sender, self->m_agora->hostId()))
            self->handleControl(*message);
    };
    callbacks.onLost = [self, generation] {
        if (self && self->m_generation == generation)
            fireAndForget(self->onAgoraLost(generation), QString::fromLatin1(logPrefix));
    };
    AgoraVoice::Setup setup { m_engines.createAgoraEngine, m_engines.agoraProjectId,
                              m_engines.unixNow, m_engines.agoraJoinTimeout };
    return new AgoraVoice(std::move(callbacks), std::move(setup), this);
}

QCoro::Task<void> VoiceController::joinAgora(StoatChannel channel)
{
    if (!m_engines.createAgoraEngine) {
        publish(VoiceState::failed(QStringLiteral("当前平台尚未启用声网语音")));
        co_return;
    }
    QPointer<VoiceController> self(this);
    m_agoraBusy = true;
    std::exception_ptr passOn;
    try {
        co_await leave();
    } catch (...) {
        passOn = std::current_exception();
    }
    if (!self)
        co_return;
    if (passOn) {
        m_agoraBusy = false;
        std::rethrow_exception(passOn);
    }

    const quint64 generation = ++m_generation;
    const QString channelId = channel.id();
    publish(VoiceState::joining(channelId, channel.name()));
    QPointer<AgoraVoice> wrapper = createWrapper(channel, generation);
    m_agora = wrapper;

    bool failed = false;
    try {
        co_await wrapper->connect();
        if (!self)
            co_return;
        if (m_generation != generation) {
            // Whoever superseded the join took the wrapper and disposes it.
            m_agoraBusy = false;
            co_return;
        }
        publish(m_state.copyWith({ .agoraConnected = true,
                                   .connecting = false,
                                   .isHost = wrapper->account() == wrapper->hostId() }));
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        std::exception_ptr disposeFailure;
        try {
            co_await wrapper->dispose();
        } catch (...) {
            disposeFailure = std::current_exception();
        }
        if (!self)
            co_return;
        if (m_generation == generation) {
            if (m_agora == wrapper && wrapper)
                wrapper->deleteLater();
            m_agora = nullptr;
            removeChannelUsers(channelId);
            publish(VoiceState::failed(
                QStringLiteral("声网语音连接失败，请检查麦克风权限、网络和服务端配置")));
        }
        m_agoraBusy = false;
        if (disposeFailure)
            std::rethrow_exception(disposeFailure);
        co_return;
    }
    m_agoraBusy = false;
}

QCoro::Task<void> VoiceController::onAgoraLost(quint64 generation)
{
    QPointer<VoiceController> self(this);
    co_await leave();
    if (self && m_generation == generation + 1)
        publish(VoiceState::failed(QStringLiteral("语音连接或鉴权已失效，请重新加入")));
}

// ---- Leave and switches ----

QCoro::Task<void> VoiceController::leave()
{
    QPointer<VoiceController> self(this);
    ++m_generation;
    QPointer<AgoraVoice> wrapper = m_agora;
    m_agora = nullptr;
    const VoiceState::Room room = m_state.room();
    const std::optional<QString> channelId = m_state.channelId();
    if (m_state.handRaised())
        broadcast(VoiceControlMessage::hand(selfId(), false));
    publish(VoiceState {});
    unsubscribe();
    if (channelId) {
        removeChannelUsers(*channelId);
        QPointer<StoatClient> http = client();
        if (!wrapper && http)
            co_await http->leaveCall(*channelId);
    }
    if (wrapper)
        co_await disposeAndDelete(wrapper);
    if (room) {
        try {
            co_await room->disconnectRoom();
        } catch (...) { }
        co_await room->dispose();
    }
}

QCoro::Task<void> VoiceController::toggleMic()
{
    QPointer<VoiceController> self(this);
    const bool on = !m_state.micEnabled();
    if (QPointer<AgoraVoice> wrapper = m_agora) {
        co_await wrapper->setMic(on);
        if (!self || m_agora != wrapper)
            co_return;
    } else {
        const VoiceState::Room room = m_state.room();
        if (!room)
            co_return;
        if (room->hasLocalParticipant())
            co_await room->setMicrophoneEnabled(on);
        if (!self || m_state.room() != room)
            co_return;
    }
    publish(m_state.copyWith({ .micEnabled = on }));
}

QCoro::Task<void> VoiceController::toggleSpeaker()
{
    if (!m_agora && !m_state.room())
        co_return;
    co_await setPlayback(!m_state.speakerOn());
}

QCoro::Task<void> VoiceController::setPlayback(bool on)
{
    QPointer<VoiceController> self(this);
    if (QPointer<AgoraVoice> wrapper = m_agora) {
        co_await wrapper->setPlayback(on);
        if (!self || m_agora != wrapper)
            co_return;
    } else {
        // The speaker preference only routes audio on phones; the room's
        // own playback switch is what silences it on a desktop.
        const VoiceState::Room room = m_state.room();
        co_await m_engines.setSpeakerOutputPreferred(on);
        if (room)
            co_await room->setPlaybackEnabled(on);
        if (!self)
            co_return;
    }
    publish(m_state.copyWith({ .speakerOn = on }));
}

QCoro::Task<void> VoiceController::toggleAins()
{
    QPointer<AgoraVoice> wrapper = m_agora;
    if (!wrapper)
        co_return;
    QPointer<VoiceController> self(this);
    const bool on = !m_state.ainsEnabled();
    co_await wrapper->setAins(on);
    if (self && m_agora == wrapper)
        publish(m_state.copyWith({ .ainsEnabled = on }));
}

void VoiceController::toggleHand()
{
    const bool raised = !m_state.handRaised();
    const std::optional<QString> self = selfId();
    QSet<QString> hands = m_state.raisedHands();
    if (self) {
        if (raised)
            hands.insert(*self);
        else
            hands.remove(*self);
    }
    publish(m_state.copyWith({ .handRaised = raised, .raisedHands = hands }));
    broadcast(VoiceControlMessage::hand(self, raised));
}

void VoiceController::requestMute(const QString &userId)
{
    if (m_state.isHost())
        broadcast(VoiceControlMessage::mute(userId));
}

void VoiceController::requestLeave(const QString &userId)
{
    if (m_state.isHost())
        broadcast(VoiceControlMessage::leave(userId));
}

void VoiceController::clearHand(const QString &userId)
{
    if (!m_state.isHost())
        return;
    QSet<QString> hands = m_state.raisedHands();
    hands.remove(userId);
    publish(m_state.copyWith({ .raisedHands = hands }));
}

QCoro::Task<void> VoiceController::toggleLocalMute(QString userId)
{
    QPointer<VoiceController> self(this);
    QSet<QString> muted = m_state.locallyMuted();
    const bool mute = !muted.contains(userId);
    if (mute)
        muted.insert(userId);
    else
        muted.remove(userId);
    if (QPointer<AgoraVoice> wrapper = m_agora)
        co_await wrapper->setLocalMute(userId, mute);
    if (self)
        publish(m_state.copyWith({ .locallyMuted = muted }));
}

void VoiceController::forceMute(const QString &userId, bool muted)
{
    broadcast(VoiceControlMessage::forceMute(userId, muted));
}

void VoiceController::forceDeafen(const QString &userId, bool deafened)
{
    broadcast(VoiceControlMessage::forceDeafen(userId, deafened));
}

// ---- Control messages ----

void VoiceController::broadcast(const json::object &message)
{
    if (m_agora) {
        fireAndForget(m_agora->send(message), QString::fromLatin1(logPrefix));
        return;
    }
    const VoiceState::Room room = m_state.room();
    if (room && room->hasLocalParticipant())
        fireAndForget(room->publishData(VoiceControlMessage::encode(message), false,
                                        VoiceControlMessage::topic),
                      QString::fromLatin1(logPrefix));
}

void VoiceController::handleControl(const VoiceControlMessage &message)
{
    if (message.type == VoiceControlMessage::Type::hand) {
        QSet<QString> hands = m_state.raisedHands();
        if (message.flag)
            hands.insert(*message.identity);
        else
            hands.remove(*message.identity);
        publish(m_state.copyWith({ .raisedHands = hands }));
        return;
    }
    const std::optional<QString> self = selfId();
    if (!self || message.target != self || m_state.isHost())
        return;
    const QString prefix = QString::fromLatin1(logPrefix);
    switch (message.type) {
    case VoiceControlMessage::Type::mute:
        if (m_state.micEnabled())
            fireAndForget(toggleMic(), prefix);
        break;
    case VoiceControlMessage::Type::leave:
        fireAndForget(leave(), prefix);
        break;
    case VoiceControlMessage::Type::forceMute:
        if (message.flag && m_state.micEnabled())
            fireAndForget(toggleMic(), prefix);
        break;
    case VoiceControlMessage::Type::forceDeafen:
        fireAndForget(setPlayback(!message.flag), prefix);
        break;
    case VoiceControlMessage::Type::hand:
        break;
    }
}

} // namespace zuvo
