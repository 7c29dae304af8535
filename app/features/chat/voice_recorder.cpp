/*
 * Makes voice recorders through one factory shared by the whole process, or a MediaVoiceRecorder
 * while that factory is empty.
 */
#include "features/chat/voice_recorder.h"

#include "features/chat/media_voice_recorder.h"

namespace zuvo {

namespace {

VoiceRecorder::Factory &factory()
{
    static VoiceRecorder::Factory made;
    return made;
}

} // namespace

std::unique_ptr<VoiceRecorder> VoiceRecorder::create()
{
    if (const Factory &made = factory())
        return made();
    return std::make_unique<MediaVoiceRecorder>();
}

void VoiceRecorder::setFactory(Factory made)
{
    factory() = std::move(made);
}

} // namespace zuvo
