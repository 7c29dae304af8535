// The UI thread while a Ready of the large account (large_account.h) goes
// through the whole session: the event link reads the frame from a real
// loopback socket, the session controller builds the snapshot, its derived
// maps and the cache file, and publishes them. The stand-in server runs on
// a thread of its own, so that only the client holds up the UI thread.
//
// A 1 ms timer on the UI thread ticks whenever its event loop is free and
// a millisecond has passed; the longest gap between two ticks, less that
// millisecond, is the longest the UI thread was blocked. (A zero-interval
// timer would keep a core busy and slow the worker threads down.) Measured for a first load (a
// sign-in with no cache file) and for reconnections (refreshReady onto the loaded snapshot), from
// the start of the attempt until the snapshot is published and then 500 ms more, while the cache
// file is written and the replaced snapshot is freed.

#include "core/net/cached_proxy_factory.h"
#include "core/storage/memory_secure_store.h"
#include "large_account.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_session.h"
#include "state/app_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::testing;
namespace json = boost::json;

namespace {

const QString email = QStringLiteral("bench@zuvo.test");
const QString password = QStringLiteral("pw-Bench-4b1d");

// The longest gap between two turns of the UI thread's event loop.
class LoopGapMeter
{
public:
    LoopGapMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return std::max(0.0, double(m_longest) / 1e6 - 1.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the UI thread's event loop until `done` holds (checked every
// millisecond) or the limit passes.
bool runUntil(const std::function<bool()> &done, int limitMs = 60'000)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > limitMs)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    return done();
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= ms; });
}

// The stand-in server on its own thread, answering with the large Ready.
class ServerThread
{
public:
    explicit ServerThread(const std::string &readyFrame)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, &readyFrame] {
                m_server = std::make_unique<StandinServer>();
                if (!m_server->start())
                    qFatal("stand-in server cannot listen");
                m_link = std::make_unique<StandinEventLink>(*m_server);
                // Parsed there, so that the UI thread's heap holds none of it.
                m_link->readyFrame = json::parse(readyFrame).as_object();
                m_session = std::make_unique<StandinSession>(*m_server);
                m_session->addAccount({ email,
                                        password,
                                        {},
                                        json::object { { "_id", largeAccount::userId(0) },
                                                       { "username", "user_0" } } });
                m_host = m_server->host();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_session.reset();
                m_link.reset();
                m_server.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString host() const { return m_host; }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinEventLink> m_link;
    std::unique_ptr<StandinSession> m_session;
    QString m_host;
};

struct Run
{
    double wallMs;
    double longestBlockMs;
};

std::unique_ptr<AppState> newSession(const QString &host, const QString &cacheFolder)
{
    EventClientTiming timing;
    timing.readyTimeout = std::chrono::milliseconds(60'000);
    SessionOptions options;
    options.readyCacheFolder = cacheFolder;
    return std::make_unique<AppState>(
        InstanceConfig(host),
        SafeStorage(SafeStorage::Backends { std::make_shared<MemorySecureStore>(), nullptr, {} }),
        NetworkFactory::pinned(StandinServer::certificateSha256(), timing), options);
}

QCoro::Task<void> signIn(AuthController *auth, QString host)
{
    co_await auth->login(host, email, password);
}

// Until a new snapshot is published on a connected link; then the meter
// runs on for the work that follows it.
Run measure(AppState &state, LoopGapMeter &meter, const std::function<void()> &start)
{
    int published = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&state, &AppState::readyChanged, [&] { ++published; });
    QElapsedTimer clock;
    meter.start();
    clock.start();
    start();
    if (!runUntil([&] { return published > 0 && state.connectionState() == WsStatus::connected; }))
        qFatal("no Ready within a minute");
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    settle(500);
    QObject::disconnect(counting);
    return { wallMs, meter.stopMs() };
}

void report(const char *what, std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Run &a, const Run &b) { return a.wallMs < b.wallMs; });
    double longest = 0;
    for (const Run &run : runs)
        longest = std::max(longest, run.longestBlockMs);
    std::printf("%-13s longest UI-thread block %5.1f ms (worst of %zu runs; each:", what, longest,
                runs.size());
    for (const Run &run : runs)
        std::printf(" %.1f", run.longestBlockMs);
    std::printf(")");
    if (runs.front().wallMs != runs.back().wallMs)
        std::printf(", published after %.0f ms (median; %.0f-%.0f)", runs[runs.size() / 2].wallMs,
                    runs.front().wallMs, runs.back().wallMs);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the application does (a proxy lookup can wait on the UI thread).
    CachedProxyFactory::install();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string text = largeAccount::readyFrame();
    std::printf("Ready frame: %.1f MB\n", double(text.size()) / 1e6);
    ServerThread server(text);
    LoopGapMeter meter;

    // The same meter over an idle second: what the machine itself adds
    // (a shared machine deschedules the thread now and then).
    std::vector<Run> idle;
    for (int i = 0; i < runs; ++i) {
        meter.start();
        settle(1000);
        idle.push_back({ 1000, meter.stopMs() });
    }

    std::vector<Run> firstLoads;
    std::vector<Run> reconnections;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir cache;
        std::unique_ptr<AppState> state = newSession(server.host(), cache.path());
        firstLoads.push_back(measure(*state, meter, [&] { signIn(state->auth(), server.host()); }));
        reconnections.push_back(measure(*state, meter, [&] {
            QCoro::Task<void> attempt = state->auth()->refreshReady();
            Q_UNUSED(attempt);
        }));
        QCoro::Task<void> signOut = state->auth()->logout();
        runUntil([&] { return !state->auth()->state().signedIn(); });
        state.reset();
        settle(300);
    }
    report("idle", idle);
    report("first load", firstLoads);
    report("reconnection", reconnections);
    return 0;
}
