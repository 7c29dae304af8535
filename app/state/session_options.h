#pragma once

#include "core/storage/platform_secure_store.h"
#include "core/voice/voice_engines.h"
#include "core/voice/voice_tip_store.h"

#include <QString>
#include <chrono>
#include <memory>

namespace zuvo {

// Where the session keeps its files and how long it waits. Tests shrink the
// waits and point the cache into a temporary folder.
struct SessionOptions
{
    // Folder of the Ready cache files. Empty: the application's data folder.
    QString readyCacheFolder;
    // One second of the reconnection back-off table.
    std::chrono::milliseconds retrySecond { 1000 };
    // How long reading the stored presence may take after a Ready.
    std::chrono::milliseconds selfPresenceReadLimit { 2000 };
    // How often the voice rooms' head counts are read again.
    std::chrono::milliseconds voiceCountsPeriod { 15000 };
    // The voice engines of this build; tests give fakes.
    VoiceEngines voiceEngines = platformVoiceEngines();
    // Where pending tip orders wait for their outcome; tests give their own.
    std::shared_ptr<PlatformSecureStore> voiceTipStore = platformVoiceTipStore();
};

} // namespace zuvo
