#pragma once

#include "await_task.h"
#include "core/voice/fake_agora_engine.h"
#include "demo_session.h"
#include "standin_admin.h"
#include "standin_zuvo.h"

#include <QPointer>
#include <chrono>
#include <memory>

namespace zuvo::testing {

// The signed-in demo session with a fake Agora engine the test drives and
// the voice rooms' head counts read every 50 ms from the stand-in, which
// counts 2 in every voice channel of the demo world.
struct VoiceCallSession
{
    QPointer<FakeAgoraEngine> engine;
    std::unique_ptr<DemoSession> demo;
    std::unique_ptr<AdminHostOnLoopback> adminHost;

    VoiceCallSession()
    {
        SessionOptions options;
        options.voiceCountsPeriod = std::chrono::milliseconds(50);
        options.voiceEngines.agoraProjectId = StandinZuvo::agoraAppId();
        options.voiceEngines.createAgoraEngine = [this] {
            auto created = std::make_unique<FakeAgoraEngine>();
            engine = created.get();
            return created;
        };
        demo = std::make_unique<DemoSession>(DemoSession::Start::signedIn, options);
        adminHost = std::make_unique<AdminHostOnLoopback>(demo->server());
    }

    AppState &state() { return demo->state(); }
    StoatChannel channel(const char *name)
    {
        return StoatChannel::fromJson(*state().ready()->channel(demo->channelNamed(name)));
    }
    // A demo user other than the signed-in one.
    QString otherUser(int index)
    {
        QStringList others;
        for (const boost::json::object &user : demo->demo().world().users) {
            const QString id = QString::fromUtf8(user.at("_id").as_string().c_str());
            if (id != demo->demo().world().selfId)
                others.append(id);
        }
        return others.value(index);
    }
};

} // namespace zuvo::testing
