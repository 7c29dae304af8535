#include "config/built_in_settings.h"
#include "config/developer_overrides.h"
#include "core/voice/fake_agora_engine.h"
#include "core/voice/fake_livekit_room.h"
#include "core/voice/voice_engines.h"

#include <QDateTime>
#include <QTimer>

namespace zuvo {

namespace {

// The stand-in's demo voice rooms: two peers who join after the local user
// and take turns speaking.
constexpr qint64 demoPeers[] = { 2001, 2002 };

std::unique_ptr<AgoraEngine> demoAgoraEngine()
{
    auto engine = std::make_unique<FakeAgoraEngine>();
    FakeAgoraEngine *raw = engine.get();
    QObject::connect(raw, &FakeAgoraEngine::joinRequested, raw, [raw] {
        for (const qint64 uid : demoPeers)
            emit raw->userJoined(uid);
        auto *turns = new QTimer(raw);
        turns->setInterval(1200);
        QObject::connect(turns, &QTimer::timeout, raw, [raw, turn = 0]() mutable {
            QList<AgoraSpeakerVolume> remote;
            for (qsizetype i = 0; i < qsizetype(std::size(demoPeers)); ++i)
                remote.append({ demoPeers[i], i == turn % 3 ? 80 : 0 });
            emit raw->audioVolumeIndication(remote);
            ++turn;
        });
        turns->start();
    });
    return engine;
}

} // namespace

VoiceEngines platformVoiceEngines()
{
    VoiceEngines engines;
    engines.agoraProjectId = settings::agoraProjectId();
    engines.unixNow = [] {
        return QDateTime::currentSecsSinceEpoch();
    };
    engines.setSpeakerOutputPreferred = [](bool) -> QCoro::Task<void> {
        co_return;
    };
    if (developer_overrides::value("ZUVO_FAKE_VOICE") == u"1") {
        engines.createRoom = [] {
            return std::make_unique<FakeLiveKitRoom>();
        };
        engines.createAgoraEngine = demoAgoraEngine;
        return engines;
    }
    // Neither engine library exists on this build: a LiveKit join fails
    // with its engine error and the Agora path stays closed.
    engines.createRoom = [] {
        return std::unique_ptr<LiveKitRoom>();
    };
    return engines;
}

} // namespace zuvo
