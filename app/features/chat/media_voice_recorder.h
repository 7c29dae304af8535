#pragma once

#include "features/chat/voice_recorder.h"

#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaRecorder>

namespace zuvo {

// The voice recorder of the application: the default microphone through
// Qt Multimedia's QMediaRecorder.
class MediaVoiceRecorder final : public VoiceRecorder
{
public:
    MediaVoiceRecorder();

    QCoro::Task<void> start(QString path) override;
    QCoro::Task<void> stop() override;

private:
    QAudioInput m_input;
    QMediaCaptureSession m_session;
    QMediaRecorder m_recorder;
};

} // namespace zuvo
