#pragma once

#include "await_task.h"
#include "core/voice/fake_agora_engine.h"
#include "core/voice/fake_livekit_room.h"
#include "demo_session.h"
#include "standin_zuvo.h"
#include "state/voice/voice_controller.h"

#include <QPointer>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

namespace zuvo::testing {

// A voice controller of the signed-in demo session over fake engines: the
// LiveKit rooms and Agora engines it creates stay reachable here.
struct VoiceFixture
{
    DemoSession session;
    QList<QPointer<FakeLiveKitRoom>> rooms;
    QList<QPointer<FakeAgoraEngine>> engines;
    // The calls of each room and engine, in creation order.
    QList<std::shared_ptr<QStringList>> roomCalls;
    QList<std::shared_ptr<QStringList>> engineCalls;
    QList<LiveKitParticipantInfo> roster;
    QList<bool> speakerPreferences;
    bool holdConnect = false;
    bool confirmJoin = true;
    std::unique_ptr<VoiceController> voice;

    explicit VoiceFixture(bool agoraAvailable = true)
    {
        VoiceEngines engines;
        engines.createRoom = [this] {
            auto room = std::make_unique<FakeLiveKitRoom>();
            room->holdConnect = holdConnect;
            room->roster = roster;
            room->journal = roomCalls.emplace_back(std::make_shared<QStringList>());
            rooms.append(room.get());
            return room;
        };
        engines.setSpeakerOutputPreferred = [this](bool on) {
            speakerPreferences.append(on);
            return done();
        };
        if (agoraAvailable) {
            engines.createAgoraEngine = [this] {
                auto engine = std::make_unique<FakeAgoraEngine>();
                engine->confirmJoin = confirmJoin;
                engine->journal = engineCalls.emplace_back(std::make_shared<QStringList>());
                this->engines.append(engine.get());
                return engine;
            };
        }
        engines.agoraProjectId = StandinZuvo::agoraAppId();
        engines.joinRetryWait = std::chrono::milliseconds(30);
        engines.agoraJoinTimeout = std::chrono::milliseconds(300);
        voice = std::make_unique<VoiceController>(session.state(), std::move(engines));
    }

    static QCoro::Task<void> done() { co_return; }

    QString selfId() { return session.state().auth()->state().user()->id(); }
    // Another demo user than the signed-in one.
    QString otherUser(int index)
    {
        QStringList others;
        for (const boost::json::object &user : session.demo().world().users) {
            const QString id = QString::fromUtf8(user.at("_id").as_string().c_str());
            if (id != session.demo().world().selfId)
                others.append(id);
        }
        return others.value(index);
    }

    // A voice channel of the demo world as a space's channel, or, without
    // its space, as a channel of the chat server's own voice service.
    StoatChannel channel(const char *name, bool inSpace)
    {
        boost::json::object channel = *session.state().ready()->channel(session.channelNamed(name));
        if (!inSpace)
            channel.erase("server");
        return StoatChannel::fromJson(channel);
    }

    // The paths of the call requests ("join_call"/"leave_call") in order,
    // each with its channel id.
    QStringList callRequests()
    {
        QStringList calls;
        for (const StandinRequest &request : session.server().requests()) {
            if (request.path.endsWith(QLatin1String("_call")))
                calls.append(request.path.section(u'/', 3, 4));
        }
        return calls;
    }

    const VoiceState &state() const { return voice->state(); }
};

} // namespace zuvo::testing
