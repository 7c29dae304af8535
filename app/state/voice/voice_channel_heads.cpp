#include "state/voice/voice_channel_heads.h"

#include "state/app_state.h"

namespace zuvo {

VoiceChannelHeads voiceChannelHeads(const AppState &session, const QString &channelId)
{
    VoiceChannelHeads heads;
    const VoiceController *voice = session.voice();
    const auto own = voice->channelUsers().constFind(channelId);
    if (own != voice->channelUsers().cend()) {
        heads.count = int(own->size());
        const UserMap &users = session.derived()->allUsers();
        for (const QString &identity : *own) {
            const StoatUser *user = users.find(identity);
            heads.names.append(user ? user->username() : identity);
        }
    } else {
        heads.count = session.voiceCounts()->countIn(channelId);
    }
    heads.inCall = voice->state().channelId() == channelId;
    return heads;
}

} // namespace zuvo
