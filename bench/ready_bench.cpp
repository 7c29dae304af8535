// Figures for a large account: 200 spaces, 5,000 channels, 20,000 users,
// 100,000 members, 2,000 roles.
//
//  BM_ReadyLoad: the Ready frame's text read into ReadyData and published
//  as the snapshot with all derived maps (bytes_per_second: JSON read).
//  BM_ReadyReload: the same frame again onto that state (a reconnection).
//  BM_Event/<kind>: one event applied and what it changed published, with
//  observers and family entries bound as views would; "median_us" is the
//  median over single events.

#include "core/ws/event_client.h"
#include "state/derived/derived_state.h"
#include "state/events/event_router.h"
#include "state/ready/ready_snapshot.h"
#include "state/ready/ready_sync.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace json = boost::json;
using namespace zuvo;

namespace {

constexpr int spaceCount = 200;
constexpr int channelsPerSpace = 25; // 5,000 channels
constexpr int userCount = 20000;
constexpr int membersPerSpace = 500; // 100,000 members
constexpr int rolesPerSpace = 10; // 2,000 roles

// Ids shaped like the server's: 26 characters.
std::string ulid(char kind, int number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "01HZX%c%020d", kind, number);
    return buffer;
}

std::string spaceId(int space)
{
    return ulid('S', space);
}
std::string channelId(int space, int channel)
{
    return ulid('C', space * channelsPerSpace + channel);
}
std::string roleId(int space, int role)
{
    return ulid('R', space * rolesPerSpace + role);
}
std::string userId(int user)
{
    return ulid('U', user);
}
int memberUser(int space, int member)
{
    return (space * 97 + member * 31) % userCount;
}

// The Ready frame of a large account, as text.
std::string buildReadyFrame()
{
    json::object frame;
    frame["type"] = "Ready";

    json::array users;
    for (int u = 0; u < userCount; ++u) {
        json::object user;
        user["_id"] = userId(u);
        user["username"] = "user_" + std::to_string(u);
        user["discriminator"] = std::to_string(1000 + u % 9000);
        if (u % 3 == 0) {
            user["avatar"] = json::object { { "_id", ulid('A', u) },
                                            { "tag", "avatars" },
                                            { "filename", "avatar.png" },
                                            { "content_type", "image/png" },
                                            { "size", 20481 } };
        }
        user["relationship"] = u % 50 == 0 ? "Friend" : "None";
        user["online"] = u % 4 == 0;
        if (u % 5 == 0)
            user["status"] = json::object { { "text", "在线摸鱼中" }, { "presence", "Idle" } };
        users.push_back(std::move(user));
    }

    json::array servers;
    json::array channels;
    json::array members;
    for (int s = 0; s < spaceCount; ++s) {
        json::object server;
        server["_id"] = spaceId(s);
        server["owner"] = userId(memberUser(s, 0));
        server["name"] = "空间 " + std::to_string(s);
        server["description"] = "一个用于性能测试的空间";
        json::array channelIds;
        for (int c = 0; c < channelsPerSpace; ++c)
            channelIds.push_back(json::string(channelId(s, c)));
        server["channels"] = channelIds;
        json::array categories;
        for (int k = 0; k < 5; ++k) {
            json::array inCategory;
            for (int c = k * 5; c < k * 5 + 5; ++c)
                inCategory.push_back(json::string(channelId(s, c)));
            categories.push_back(json::object {
                { "id", ulid('K', s * 5 + k) }, { "title", "分类" }, { "channels", inCategory } });
        }
        server["categories"] = std::move(categories);
        json::object roles;
        for (int r = 0; r < rolesPerSpace; ++r) {
            roles[roleId(s, r)]
                = json::object { { "name", "角色 " + std::to_string(r) },
                                 { "permissions",
                                   json::object { { "a", 4194304 + r }, { "d", 0 } } },
                                 { "colour", "#3366FF" },
                                 { "hoist", r < 3 },
                                 { "rank", r } };
        }
        server["roles"] = std::move(roles);
        server["default_permissions"] = 4194304 + 1048576;
        servers.push_back(std::move(server));

        for (int c = 0; c < channelsPerSpace; ++c) {
            json::object channel;
            channel["channel_type"] = c % 5 == 4 ? "VoiceChannel" : "TextChannel";
            channel["_id"] = channelId(s, c);
            channel["server"] = spaceId(s);
            channel["name"] = "频道-" + std::to_string(c);
            channel["description"] = "频道说明";
            if (c % 3 == 0) {
                channel["role_permissions"]
                    = json::object { { roleId(s, 1),
                                       json::object { { "a", 8388608 }, { "d", 0 } } } };
                channel["default_permissions"] = json::object { { "a", 0 }, { "d", 4194304 } };
            }
            channels.push_back(std::move(channel));
        }
        for (int m = 0; m < membersPerSpace; ++m) {
            json::object member;
            member["_id"]
                = json::object { { "server", spaceId(s) }, { "user", userId(memberUser(s, m)) } };
            member["joined_at"] = "2024-03-01T12:00:00.000Z";
            if (m % 4 == 0)
                member["nickname"] = "昵称" + std::to_string(m);
            json::array roles;
            if (m % 3 == 0)
                roles.push_back(json::string(roleId(s, m % rolesPerSpace)));
            if (m % 7 == 0)
                roles.push_back(json::string(roleId(s, 1)));
            member["roles"] = std::move(roles);
            members.push_back(std::move(member));
        }
    }
    // Direct messages besides the spaces' channels.
    for (int d = 0; d < 100; ++d) {
        channels.push_back(json::object {
            { "channel_type", "DirectMessage" },
            { "_id", ulid('D', d) },
            { "active", true },
            { "recipients",
              json::array { json::string(userId(0)), json::string(userId(d + 1)) } } });
    }
    frame["users"] = std::move(users);
    frame["servers"] = std::move(servers);
    frame["channels"] = std::move(channels);
    frame["members"] = std::move(members);
    return json::serialize(frame);
}

const std::string &readyFrame()
{
    static const std::string frame = buildReadyFrame();
    return frame;
}

void publishReady(DerivedState &state, const std::string &text)
{
    json::value frame = json::parse(text);
    ReadyData data = ReadyData::fromJson(std::move(frame.as_object()));
    state.setReady(ReadySnapshot::fromReadyData(std::move(data)));
}

void BM_ReadyLoad(benchmark::State &run)
{
    const std::string &text = readyFrame();
    for (auto _ : run) {
        auto state = std::make_unique<DerivedState>();
        publishReady(*state, text);
        benchmark::DoNotOptimize(state->members().size());
        run.PauseTiming();
        state.reset();
        run.ResumeTiming();
    }
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(text.size()));
    run.counters["payload_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadyLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The load's phases one by one, to see where its time goes.
void BM_LoadPhase_Parse(benchmark::State &run)
{
    const std::string &text = readyFrame();
    for (auto _ : run) {
        json::value frame = json::parse(text);
        benchmark::DoNotOptimize(frame);
        run.PauseTiming();
        frame = nullptr;
        run.ResumeTiming();
    }
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadPhase_Parse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPhase_ReadyData(benchmark::State &run)
{
    const json::value frame = json::parse(readyFrame());
    for (auto _ : run) {
        run.PauseTiming();
        json::value copy = frame;
        run.ResumeTiming();
        ReadyData data = ReadyData::fromJson(std::move(copy.as_object()));
        benchmark::DoNotOptimize(data);
        run.PauseTiming();
        data = {};
        copy = nullptr;
        run.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPhase_ReadyData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPhase_Snapshot(benchmark::State &run)
{
    const ReadyData data = ReadyData::fromJson(json::parse(readyFrame()).as_object());
    for (auto _ : run) {
        run.PauseTiming();
        ReadyData copy = data;
        copy.users.detach();
        copy.servers.detach();
        copy.channels.detach();
        copy.members.detach();
        run.ResumeTiming();
        ReadySnapshot snapshot = ReadySnapshot::fromReadyData(std::move(copy));
        benchmark::DoNotOptimize(snapshot);
        run.PauseTiming();
        snapshot = {};
        run.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPhase_Snapshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPhase_Derived(benchmark::State &run)
{
    const ReadySnapshot snapshot
        = ReadySnapshot::fromReadyData(ReadyData::fromJson(json::parse(readyFrame()).as_object()));
    for (auto _ : run) {
        auto state = std::make_unique<DerivedState>();
        state->setReady(snapshot);
        run.PauseTiming();
        state.reset();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPhase_Derived)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadyReload(benchmark::State &run)
{
    const std::string &text = readyFrame();
    DerivedState state;
    publishReady(state, text);
    for (auto _ : run)
        publishReady(state, text);
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadyReload)->Unit(benchmark::kMillisecond)->MinTime(3.0);

QCoro::Task<ServerMembersRaw> noMembers(QString)
{
    co_return ServerMembersRaw {};
}

// The large snapshot with the sync running, the signed-in user set, and
// what views would bind: observers on every map and family entries of the
// first spaces and their channels.
struct LiveSession
{
    LiveSession()
    {
        state.setSelfId(QString::fromStdString(userId(memberUser(0, 3))));
        publishReady(state, readyFrame());
        ReadySync::Fetchers fetchers;
        fetchers.serverMembersRaw = [](QString id) {
            return noMembers(std::move(id));
        };
        sync = std::make_unique<ReadySync>(state, fetchers);
        QObject::connect(&events, &EventRouter::snapshotEvent, sync.get(), &ReadySync::applyEvent);
        for (auto signal : { &DerivedState::usersChanged, &DerivedState::channelsChanged,
                             &DerivedState::serversChanged, &DerivedState::membersChanged,
                             &DerivedState::allUsersChanged }) {
            QObject::connect(&state, signal, &state, [this] { ++notifications; });
        }
        QObject::connect(&state, &DerivedState::readyChanged, &state, [this] { ++notifications; });
        for (int s = 0; s < 3; ++s) {
            const QString space = QString::fromStdString(spaceId(s));
            state.serverChannelsEntry(space);
            state.serverMemberIdsEntry(space);
            state.serverPermissionsEntry(space);
            for (int c = 0; c < channelsPerSpace; ++c)
                state.channelPermissionsEntry(QString::fromStdString(channelId(s, c)));
        }
    }

    DerivedState state;
    EventRouter events;
    std::unique_ptr<ReadySync> sync;
    long notifications = 0;
};

enum class EventKind { presence, channelUpdate, memberUpdate };

json::object eventFor(EventKind kind, int i)
{
    switch (kind) {
    case EventKind::presence:
        // Each user's turn flips their presence, so every event changes.
        return json::object { { "type", "Presence" },
                              { "id", userId((i * 7919) % userCount) },
                              { "online", (i / userCount) % 2 == 0 } };
    case EventKind::channelUpdate: {
        const int space = i % spaceCount;
        return json::object { { "type", "ChannelUpdate" },
                              { "id", channelId(space, (i / spaceCount) % channelsPerSpace) },
                              { "data",
                                json::object { { "name", "频道 " + std::to_string(i) } } } };
    }
    case EventKind::memberUpdate: {
        const int space = i % spaceCount;
        const int member = (i / spaceCount) % membersPerSpace;
        return json::object { { "type", "ServerMemberUpdate" },
                              { "id",
                                json::object { { "server", spaceId(space) },
                                               { "user", userId(memberUser(space, member)) } } },
                              { "data",
                                json::object { { "nickname", "新昵称" + std::to_string(i) } } } };
    }
    }
    return {};
}

void BM_Event(benchmark::State &run, EventKind kind)
{
    LiveSession session;
    constexpr int poolSize = 4096;
    std::vector<json::object> events;
    events.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i)
        events.push_back(eventFor(kind, i));
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::size_t next = 0;
    for (auto _ : run) {
        const json::object &event = events[next];
        const auto start = std::chrono::steady_clock::now();
        session.events.route(event);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // A fresh set of events once the pool is used up, so each one
        // changes what it names.
        if (++next == events.size()) {
            run.PauseTiming();
            const int base = int(micros.size());
            for (int i = 0; i < poolSize; ++i)
                events[std::size_t(i)] = eventFor(kind, base + i);
            next = 0;
            run.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        run.counters["median_us"] = micros[micros.size() / 2];
        run.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    run.counters["notifications"]
        = benchmark::Counter(double(session.notifications), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_Event, Presence, EventKind::presence)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Event, ChannelUpdate, EventKind::channelUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Event, ServerMemberUpdate, EventKind::memberUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
