/*
 * Makes voice players through one factory shared by the whole process, or a MediaVoicePlayer while
 * that factory is empty.
 */
#include "features/chat/voice_player.h"

#include "features/chat/media_voice_player.h"

namespace zuvo {

namespace {

VoicePlayer::Factory &factory()
{
    static VoicePlayer::Factory made;
    return made;
}

} // namespace

std::unique_ptr<VoicePlayer> VoicePlayer::create()
{
    if (const Factory &made = factory())
        return made();
    return std::make_unique<MediaVoicePlayer>();
}

void VoicePlayer::setFactory(Factory made)
{
    factory() = std::move(made);
}

} // namespace zuvo
