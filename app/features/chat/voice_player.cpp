#include "features/chat/voice_player.h"

#include "features/chat/media_voice_player.h"

namespace zuvo {

namespace {

VoicePlayer::Factory &factory()
{
    static VoicePlayer::Factory made = [] {
        return std::unique_ptr<VoicePlayer>(new MediaVoicePlayer());
    };
    return made;
}

} // namespace

std::unique_ptr<VoicePlayer> VoicePlayer::create()
{
    return factory()();
}

void VoicePlayer::setFactory(Factory made)
{
    factory() = std::move(made);
}

} // namespace zuvo
