/*
 * Builds the values that describe the call. Three factories start from a default-constructed state
 * and fill in what their phase needs, leaving the rest at the header's defaults, while copyWith
 * derives the next value from an existing one.
 */
#include "state/voice/voice_state.h"

namespace zuvo {

VoiceState VoiceState::failed(QString error)
{
    VoiceState state;
    state.m_error = std::move(error);
    return state;
}

VoiceState VoiceState::joining(QString channelId, QString channelName)
{
    VoiceState state;
    state.m_channelId = std::move(channelId);
    state.m_channelName = std::move(channelName);
    // With a channel but neither a room nor Agora, established() stays false during this phase.
    state.m_connecting = true;
    return state;
}

VoiceState VoiceState::inCall(QString channelId, QString channelName, Room room,
                              QList<VoiceParticipant> participants, bool isHost)
{
    // With a null room the result is not established until copyWith sets agoraConnected.
    VoiceState state;
    state.m_channelId = std::move(channelId);
    state.m_channelName = std::move(channelName);
    state.m_room = std::move(room);
    state.m_participants = std::move(participants);
    state.m_isHost = isHost;
    return state;
}

VoiceState VoiceState::copyWith(Changes changes) const
{
    VoiceState copy = *this;
    // Dropped even when changes is empty, so an error text lives for one value only.
    copy.m_error.reset();
    copy.m_agoraConnected = changes.agoraConnected.value_or(m_agoraConnected);
    copy.m_ainsEnabled = changes.ainsEnabled.value_or(m_ainsEnabled);
    copy.m_connecting = changes.connecting.value_or(m_connecting);
    copy.m_handRaised = changes.handRaised.value_or(m_handRaised);
    copy.m_isHost = changes.isHost.value_or(m_isHost);
    copy.m_micEnabled = changes.micEnabled.value_or(m_micEnabled);
    copy.m_speakerOn = changes.speakerOn.value_or(m_speakerOn);
    // An engaged but empty set replaces the old one; an unset optional keeps it.
    if (changes.locallyMuted)
        copy.m_locallyMuted = std::move(*changes.locallyMuted);
    if (changes.participants)
        copy.m_participants = std::move(*changes.participants);
    if (changes.raisedHands)
        copy.m_raisedHands = std::move(*changes.raisedHands);
    return copy;
}

QStringList VoiceState::identities() const
{
    QStringList ids;
    ids.reserve(m_participants.size());
    for (const VoiceParticipant &participant : m_participants)
        ids.append(participant.identity);
    return ids;
}

} // namespace zuvo
