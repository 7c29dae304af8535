#pragma once

#include "core/voice/agora_engine.h"
#include "core/voice/livekit_room.h"
#include "core/voice/microphone_permission.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace zuvo {

// What the voice controller gets from the platform: the two engines, the
// LiveKit client's audio setting, the microphone permission and its waits.
// A real engine library plugs in here; the controller never names one.
struct VoiceEngines
{
    // A new LiveKit room; none when this build has no LiveKit client.
    std::function<std::unique_ptr<LiveKitRoom>()> createRoom;
    // The LiveKit client's "speaker output preferred" audio setting.
    std::function<QCoro::Task<void>(bool)> setSpeakerOutputPreferred;
    // A new Agora engine; unset when this platform has no Agora engine.
    std::function<std::unique_ptr<AgoraEngine>()> createAgoraEngine;
    std::shared_ptr<MicrophonePermission> microphone
        = std::make_shared<GrantedMicrophonePermission>();
    // The configured Agora project id (32 lower-case hex digits).
    QString agoraProjectId;
    // Seconds since the epoch; the Agora token renewal counts from it.
    std::function<qint64()> unixNow;
    // Waits; tests shrink them.
    std::chrono::milliseconds joinRetryWait { 500 };
    std::chrono::milliseconds agoraJoinTimeout { 20000 };
};

// The engines of this build: none on Linux, where neither engine library
// exists; a development build started with ZUVO_FAKE_VOICE=1 uses the demo
// engines so the voice screens can be tried against the stand-in server.
VoiceEngines platformVoiceEngines();

} // namespace zuvo
