#include "features/chat/voice_recorder.h"

#include "features/chat/media_voice_recorder.h"

namespace zuvo {

namespace {

VoiceRecorder::Factory &factory()
{
    static VoiceRecorder::Factory made = [] {
        return std::unique_ptr<VoiceRecorder>(new MediaVoiceRecorder());
    };
    return made;
}

} // namespace

std::unique_ptr<VoiceRecorder> VoiceRecorder::create()
{
    return factory()();
}

void VoiceRecorder::setFactory(Factory made)
{
    factory() = std::move(made);
}

} // namespace zuvo
