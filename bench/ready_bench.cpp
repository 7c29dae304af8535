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
#include "large_account.h"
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
#include <optional>
#include <string>
#include <vector>

namespace json = boost::json;
using namespace zuvo;
using namespace zuvo::largeAccount;

namespace {

const std::string &readyFrame()
{
    // Built on the first call and shared by all benchmarks afterwards. The namespace qualifier
    // matters: a plain readyFrame() would find this function again and recurse.
    static const std::string frame = largeAccount::readyFrame();
    return frame;
}

// The frame as the link's socket hands it over.
const QByteArray &readyBytes()
{
    static const QByteArray bytes = QByteArray::fromStdString(readyFrame());
    return bytes;
}

// Read as the event link reads a Ready.
ReadyData readReady()
{
    // Moves the data out of the temporary decode result instead of copying it. The dereference
    // relies on the frame being decoded as a Ready.
    return std::move(*EventClient::decode({ readyBytes(), false }, true).ready);
}

// The whole path from text to published state. The text is decoded anew on each call, so the
// benchmarks that call this in their loop time the reading as well.
void publishReady(DerivedState &state)
{
    state.setReady(ReadySnapshot::fromReadyData(readReady()));
}

void BM_ReadyLoad(benchmark::State &run)
{
    // Fetched ahead of the loop so that generating the JSON is not timed.
    const std::string &text = readyFrame();
    for (auto _ : run) {
        auto state = std::make_unique<DerivedState>();
        publishReady(*state);
        benchmark::DoNotOptimize(state->members().size());
        // Tearing down a state this large takes time of its own, so it is destroyed while the
        // clock is stopped.
        run.PauseTiming();
        state.reset();
        run.ResumeTiming();
    }
    // The product is taken in 64 bits: at 20.4 MB a frame, 106 iterations already pass the range
    // of a signed 32-bit integer.
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(text.size()));
    run.counters["payload_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadyLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The load's phases one by one, to see where its time goes.
void BM_LoadPhase_Read(benchmark::State &run)
{
    for (auto _ : run) {
        // Held in an optional so that reset() can destroy the data at a chosen point, inside the
        // pause.
        std::optional<ReadyData> data = readReady();
        benchmark::DoNotOptimize(data);
        run.PauseTiming();
        data.reset();
        run.ResumeTiming();
    }
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(readyBytes().size()));
}
BENCHMARK(BM_LoadPhase_Read)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPhase_Snapshot(benchmark::State &run)
{
    const ReadyData data = readReady();
    for (auto _ : run) {
        run.PauseTiming();
        // fromReadyData consumes its argument, so each iteration needs a fresh copy. Copying Qt
        // containers only shares their storage; detach() makes the real copy now, while paused,
        // rather than at the first write inside the timed call.
        ReadyData copy = data;
        copy.users.detach();
        copy.servers.detach();
        copy.channels.detach();
        copy.members.detach();
        run.ResumeTiming();
        ReadySnapshot snapshot = ReadySnapshot::fromReadyData(std::move(copy));
        benchmark::DoNotOptimize(snapshot);
        run.PauseTiming();
        // Releases the snapshot's contents while paused, before the variable goes out of scope in
        // timed code.
        snapshot = {};
        run.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPhase_Snapshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPhase_Derived(benchmark::State &run)
{
    // Reading and snapshot building are done once, outside the loop, which leaves creating a
    // DerivedState and setReady as the timed work.
    const ReadySnapshot snapshot = ReadySnapshot::fromReadyData(readReady());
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
    DerivedState state;
    // Fills the state first, so that even the first timed publish lands on existing data. The
    // state is kept between iterations, unlike in BM_ReadyLoad.
    publishReady(state);
    for (auto _ : run)
        publishReady(state);
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(readyBytes().size()));
}
BENCHMARK(BM_ReadyReload)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The large snapshot with the sync running, the signed-in user set, and
// what views would bind: observers on every map and family entries of the
// first spaces and their channels.
struct LiveSession
{
    LiveSession()
    {
        // Member 3 of space 0 is user 93, who holds role 3 there and is not the owner.
        state.setSelfId(QString::fromStdString(userId(memberUser(0, 3))));
        publishReady(state);
        sync = std::make_unique<ReadySync>(state, nullptr); // nothing fetched
        // Both objects live on one thread, so Qt calls applyEvent directly within the emit, and
        // its work counts towards the time of the emitting call.
        QObject::connect(&events, &EventRouter::snapshotEvent, sync.get(), &ReadySync::applyEvent);
        // The braced list deduces a single type, so only signals with the same signature can join
        // it. Connecting after the first publish keeps signals emitted during that load out of the
        // count.
        for (auto signal : { &DerivedState::usersChanged, &DerivedState::channelsChanged,
                             &DerivedState::serversChanged, &DerivedState::membersChanged,
                             &DerivedState::allUsersChanged }) {
            QObject::connect(&state, signal, &state, [this] { ++notifications; });
        }
        QObject::connect(&state, &DerivedState::readyChanged, &state, [this] { ++notifications; });
        // Asks for 3 * (3 + 25) = 84 entries. Channel and member events go round all 200 spaces,
        // so only 3 in 200 of them name a space with entries here.
        for (int s = 0; s < 3; ++s) {
            const QString space = QString::fromStdString(spaceId(s));
            state.serverChannelsEntry(space);
            state.serverMemberIdsEntry(space);
            state.serverPermissionsEntry(space);
            for (int c = 0; c < channelsPerSpace; ++c)
                state.channelPermissionsEntry(QString::fromStdString(channelId(s, c)));
        }
    }

    // Members are destroyed in reverse order, so sync goes while the router it listens to and the
    // state it was given still exist.
    DerivedState state;
    EventRouter events;
    std::unique_ptr<ReadySync> sync;
    long notifications = 0;
};

// A new kind needs a case in eventFor, which otherwise returns an empty object, and its own
// BENCHMARK_CAPTURE line.
enum class EventKind { presence, channelUpdate, memberUpdate };

json::object eventFor(EventKind kind, int i)
{
    switch (kind) {
    // 7919 shares no factor with userCount, so i from 0 to 19999 names each user once, in
    // scattered order: 1 gives user 7919 and 3 gives user 3757. That round says online, the next
    // one offline.
    case EventKind::presence:
        // Each user's turn flips their presence, so every event changes.
        return json::object { { "type", "Presence" },
                              { "id", userId((i * 7919) % userCount) },
                              { "online", (i / userCount) % 2 == 0 } };
    case EventKind::channelUpdate: {
        // The space advances with each event and the channel after every 200: i = 203 is channel 1
        // of space 3. A channel comes round again after 5,000 events, with a new name because the
        // name holds i.
        const int space = i % spaceCount;
        return json::object { { "type", "ChannelUpdate" },
                              { "id", channelId(space, (i / spaceCount) % channelsPerSpace) },
                              { "data",
                                json::object { { "name", "频道 " + std::to_string(i) } } } };
    }
    case EventKind::memberUpdate: {
        const int space = i % spaceCount;
        // The same walk over members: i = 403 is member 2 of space 3, user 291 + 62 = 353. A
        // member returns after 100,000 events.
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

// Routes one prepared event per iteration through a live session and keeps each duration, since
// the library itself reports only an average. The library may call this several times with growing
// iteration counts; each call starts with a new session and events numbered from 0.
void BM_Event(benchmark::State &run, EventKind kind)
{
    LiveSession session;
    constexpr int poolSize = 4096;
    std::vector<json::object> events;
    events.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i)
        events.push_back(eventFor(kind, i));
    std::vector<double> micros;
    // Room for about a million samples, so that the vector does not reallocate within the timed
    // loop before then.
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
            // One sample is stored per routed event, so the size is the next unused event number:
            // the first refill makes events 4096 to 8191. It has to be read after the push_back
            // above, or one number would be used twice.
            const int base = int(micros.size());
            for (int i = 0; i < poolSize; ++i)
                events[std::size_t(i)] = eventFor(kind, base + i);
            next = 0;
            run.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With 1,000 sorted samples the median is the one at index 500 and p99 the one at index
        // 990.
        run.counters["median_us"] = micros[micros.size() / 2];
        run.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    // kAvgIterations divides by the iteration count, so the figure is notifications per event:
    // 2,000 over 1,000 events shows as 2.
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
    // Initialize removes the flags it knows from argv, so it must run before the check below,
    // which rejects whatever is left.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
