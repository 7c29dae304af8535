// One process's Ready loads of a frame read from a file, for the side by
// side comparison with the web client's way of reading it
// (bench/ready_load.js, bench/ready_compare.js).
//
//   ready_load --dump FILE      writes the large account's frame to FILE
//   ready_load FILE [LOADS]     loads it LOADS times (default 5) and prints
//                               one JSON line of figures
//
// A load is everything the session does before the home screen can show a
// Ready, on one thread here: the frame decoded as the event link gives it,
// the snapshot indexed, the derived maps built and published. The frame is
// in memory before the clock starts, as on the socket. Each later load
// starts from a fresh state after the previous one was freed (the session
// frees a replaced snapshot on a worker, off the clock).
//
// Memory, from /proc/self/status: "held" is VmRSS after the first load less
// VmRSS before it, "peak" is VmHWM during the load (reset just before it)
// less that same VmRSS before; "heap" is what malloc reports in use
// (mallinfo2: arena plus mapped blocks) after less before.

#include "core/ws/event_client.h"
#include "large_account.h"
#include "state/derived/derived_state.h"
#include "state/ready/ready_snapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace zuvo;

namespace {

// A field of /proc/self/status in MB.
double statusMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double heapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Where a load's time and heap go: after the frame is decoded, after the
// snapshot is indexed, after the maps are derived and published.
struct Stages
{
    double ms[3] {};
    double heapMb[3] {};
};

std::unique_ptr<DerivedState> load(const EventClient::RawFrame &frame, Stages *stages = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    const double heapBefore = stages ? heapMb() : 0;
    const auto mark = [&](int stage) {
        if (stages) {
            stages->ms[stage] = millisSince(start);
            stages->heapMb[stage] = heapMb() - heapBefore;
        }
    };
    EventClient::DecodedFrame decoded = EventClient::decode(frame, true);
    if (!decoded.ready) {
        std::fprintf(stderr, "not a Ready: %s\n", qPrintable(decoded.readyError));
        std::exit(1);
    }
    mark(0);
    ReadySnapshot snapshot = ReadySnapshot::fromReadyData(std::move(*decoded.ready));
    mark(1);
    auto state = std::make_unique<DerivedState>();
    DerivedState::Maps maps = DerivedState::derive(snapshot, state->base());
    state->setReady(std::move(snapshot), std::move(maps));
    mark(2);
    return state;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--dump") {
        std::ofstream(argv[2], std::ios::binary) << largeAccount::readyFrame();
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: ready_load --dump FILE | ready_load FILE [LOADS]\n");
        return 2;
    }
    const int loads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // A text message as the link's socket thread hands it over: UTF-8.
    EventClient::RawFrame frame { file.readAll(), false };
    file.close();

    const double rssBefore = statusMb("VmRSS");
    const double heapBefore = heapMb();
    resetPeak();
    auto start = std::chrono::steady_clock::now();
    Stages stages;
    std::unique_ptr<DerivedState> state = load(frame, &stages);
    const double first = millisSince(start);
    const double peak = statusMb("VmHWM") - rssBefore;
    const double held = statusMb("VmRSS") - rssBefore;
    const double heap = heapMb() - heapBefore;
    const qsizetype members = state->members().size();

    std::vector<double> later;
    for (int i = 1; i < loads; ++i) {
        state.reset();
        start = std::chrono::steady_clock::now();
        state = load(frame);
        later.push_back(millisSince(start));
    }
    std::string laterList;
    for (const double ms : later)
        laterList += (laterList.empty() ? "" : ",") + std::to_string(ms);
    std::printf("{\"side\":\"ours\",\"bytes\":%lld,\"members\":%lld,\"first_ms\":%.1f,"
                "\"later_ms\":[%s],\"held_mb\":%.1f,\"peak_mb\":%.1f,\"heap_mb\":%.1f,"
                "\"stage_ms\":[%.1f,%.1f,%.1f],\"stage_heap_mb\":[%.1f,%.1f,%.1f]}\n",
                static_cast<long long>(frame.bytes.size()), static_cast<long long>(members), first,
                laterList.c_str(), held, peak, heap, stages.ms[0], stages.ms[1], stages.ms[2],
                stages.heapMb[0], stages.heapMb[1], stages.heapMb[2]);
    return 0;
}
