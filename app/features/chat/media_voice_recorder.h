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
    ~MediaVoiceRecorder() override;

    QCoro::Task<void> start(QString path) override;
    QCoro::Task<void> stop() override;

private:
    // The backend may add an extension of its own ("….m4a.mp4"): the file
    // is moved to the path the caller asked for.
    void settleFile();

    QString m_path;
    QAudioInput m_input;
    QMediaCaptureSession m_session;
    QMediaRecorder m_recorder;
};

} // namespace zuvo
