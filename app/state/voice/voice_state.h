/*
 * Holds a snapshot of the call that C++ and QML both read. A value comes from the default
 * constructor, a factory or copyWith, and there are no setters, so a holder moves on by replacing
 * the whole value. C++ sees the channel id and error as optionals, while the private QML readers
 * flatten them to strings. Whether the call is up is not stored but derived from the channel, room
 * and Agora flag.
 */
#pragma once

#include "core/voice/livekit_room.h"
#include "core/voice/voice_participant.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuvo {

// The user's one voice call. Immutable: every change publishes a new value.
// The idle state has no channel; an error state is idle with its text.
class VoiceState
{
    // A gadget has no signals, so its properties are CONSTANT and views learn of a change through
    // the notify signal of the object that holds the state.
    Q_GADGET
    Q_PROPERTY(QString channelId READ qmlChannelId CONSTANT)
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    Q_PROPERTY(bool established READ established CONSTANT)
    Q_PROPERTY(bool connecting READ connecting CONSTANT)
    Q_PROPERTY(bool agoraConnected READ agoraConnected CONSTANT)
    Q_PROPERTY(bool ainsEnabled READ ainsEnabled CONSTANT)
    Q_PROPERTY(bool micEnabled READ micEnabled CONSTANT)
    Q_PROPERTY(bool speakerOn READ speakerOn CONSTANT)
    Q_PROPERTY(QString error READ qmlError CONSTANT)
    Q_PROPERTY(int participantCount READ participantCount CONSTANT)
    Q_PROPERTY(bool isHost READ isHost CONSTANT)
    Q_PROPERTY(bool handRaised READ handRaised CONSTANT)
    Q_PROPERTY(int raisedHandCount READ raisedHandCount CONSTANT)

public:
    using Room = std::shared_ptr<LiveKitRoom>;

    // The fields a copy may change; unset ones keep their value.
    struct Changes
    {
        // For the flags, unset differs from false: false switches the flag off, unset leaves it as
        // it was.
        std::optional<bool> agoraConnected = std::nullopt;
        std::optional<bool> ainsEnabled = std::nullopt;
        std::optional<bool> connecting = std::nullopt;
        std::optional<bool> handRaised = std::nullopt;
        std::optional<bool> isHost = std::nullopt;
        std::optional<QSet<QString>> locallyMuted = std::nullopt;
        std::optional<bool> micEnabled = std::nullopt;
        std::optional<QList<VoiceParticipant>> participants = std::nullopt;
        std::optional<QSet<QString>> raisedHands = std::nullopt;
        std::optional<bool> speakerOn = std::nullopt;
    };

    VoiceState() = default;
    static VoiceState failed(QString error);
    static VoiceState joining(QString channelId, QString channelName);
    static VoiceState inCall(QString channelId, QString channelName, Room room,
                             QList<VoiceParticipant> participants, bool isHost);

    // Keeps channelId, channelName and room; carries no error text.
    VoiceState copyWith(Changes changes) const;

    const std::optional<QString> &channelId() const { return m_channelId; }
    const QString &channelName() const { return m_channelName; }
    // Copies of a state share one room object, so only the pointer is fixed here; the room itself
    // can still change. A stored old state also keeps its room alive.
    const Room &room() const { return m_room; }
    bool agoraConnected() const { return m_agoraConnected; }
    bool ainsEnabled() const { return m_ainsEnabled; }
    bool connecting() const { return m_connecting; }
    bool micEnabled() const { return m_micEnabled; }
    bool speakerOn() const { return m_speakerOn; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<VoiceParticipant> &participants() const { return m_participants; }
    bool isHost() const { return m_isHost; }
    bool handRaised() const { return m_handRaised; }
    const QSet<QString> &raisedHands() const { return m_raisedHands; }
    const QSet<QString> &locallyMuted() const { return m_locallyMuted; }

    // A channel is set and a LiveKit room is present or Agora is connected.
    bool established() const { return m_channelId && (m_room || m_agoraConnected); }
    // Narrowed because the property is declared as int.
    int participantCount() const { return int(m_participants.size()); }
    int raisedHandCount() const { return int(m_raisedHands.size()); }
    QStringList identities() const;

private:
    // QML gets an empty string where no channel is set, so a view cannot tell a missing id from an
    // empty one.
    QString qmlChannelId() const { return m_channelId.value_or(QString()); }
    QString qmlError() const { return m_error.value_or(QString()); }

    std::optional<QString> m_channelId;
    QString m_channelName;
    // Set by inCall alone; idle, joining and failed values hold null.
    Room m_room;
    bool m_agoraConnected = false;
    bool m_ainsEnabled = false;
    bool m_connecting = false;
    // Microphone and speaker start as on, so a new inCall value reports both on until a copyWith
    // says otherwise.
    bool m_micEnabled = true;
    bool m_speakerOn = true;
    std::optional<QString> m_error;
    QList<VoiceParticipant> m_participants;
    bool m_isHost = false;
    bool m_handRaised = false;
    // As a set it holds an id once, so raising the same hand twice still counts as one.
    QSet<QString> m_raisedHands;
    QSet<QString> m_locallyMuted;
};

} // namespace zuvo

// Has to stand outside the namespace and after the complete class; it lets QVariant carry the
// state.
Q_DECLARE_METATYPE(zuvo::VoiceState)
