#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace zuvo {

// Records a voice message into an AAC-LC file (.m4a: 64 kbit/s, 44.1 kHz,
// one channel). The application records through Qt Multimedia; tests put a
// recorder of their own in its place, so they need no microphone.
class VoiceRecorder
{
public:
    using Factory = std::function<std::unique_ptr<VoiceRecorder>()>;

    static constexpr int bitRate = 64000;
    static constexpr int sampleRate = 44100;
    static constexpr int channelCount = 1;

    virtual ~VoiceRecorder() = default;

    // Completes once recording into path runs; throws std::runtime_error
    // with the reason when it cannot start.
    virtual QCoro::Task<void> start(QString path) = 0;
    // Completes once the file is finished.
    virtual QCoro::Task<void> stop() = 0;

    // A new recorder from the factory in place (Qt Multimedia's unless a
    // test set another).
    static std::unique_ptr<VoiceRecorder> create();
    // An empty factory brings the default back.
    static void setFactory(Factory factory);
};

} // namespace zuvo
