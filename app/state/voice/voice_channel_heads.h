#pragma once

#include <QString>
#include <QStringList>

namespace zuvo {

class AppState;

// Who is in one voice channel, as the channel lists show it.
struct VoiceChannelHeads
{
    // The own call's participant count when the channel is the own call
    // (even an empty one), else the voice rooms' head count, else 0.
    int count = 0;
    // The own call's participants by username (the identity when the user
    // is unknown); empty for any other channel.
    QStringList names;
    // The channel is the own call's, connected or still connecting.
    bool inCall = false;

    friend bool operator==(const VoiceChannelHeads &, const VoiceChannelHeads &) = default;
};

VoiceChannelHeads voiceChannelHeads(const AppState &session, const QString &channelId);

} // namespace zuvo
