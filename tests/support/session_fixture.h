#pragma once

#include "await_task.h"
#include "core/storage/memory_secure_store.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_session.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

namespace zuvo::testing {

// Every debug line of the test program, to look for secrets in.
class LogCapture
{
public:
    // Call it once per program. A second call would store handle as its own predecessor, and the
    // next message would recurse without end.
    static void install() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    static QStringList lines() { return s_lines; }
    static void clear() { s_lines.clear(); }
    static QStringList linesStartingWith(const QString &prefix)
    {
        QStringList found;
        for (const QString &line : std::as_const(s_lines)) {
            if (line.startsWith(prefix))
                found.append(line);
        }
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Recorded before it is passed on, so the line is kept whatever the previous handler does
        // with it.
        s_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// The client's session scope against a stand-in server with one account
// (alice, whose id is the first user of the sample Ready frame), an in-memory
// store whose values the test can see and a temporary cache folder. Waits are
// scaled down: one second of the back-off table is a few milliseconds.
struct SessionFixture
{
    static inline const QString aliceId = QStringLiteral("01HUSERALICE0000000000000");
    static inline const QString email = QStringLiteral("alice@zuvo.test");
    static inline const QString password = QStringLiteral("pw-Alice-9d2e7c");
    static inline const QString phone = QStringLiteral("13800138000");

    // retrySecond is the length of one back-off second: at the default of 4 ms, a wait of 5
    // seconds takes 20 ms.
    explicit SessionFixture(std::chrono::milliseconds retrySecond = std::chrono::milliseconds(4))
    {
        if (!server.start())
            qFatal("stand-in server cannot listen");
        session.addAccount({ email, password, phone,
                             boost::json::object { { "_id", aliceId.toStdString() },
                                                   { "username", "alice" },
                                                   { "online", true } } });
        EventClientTiming timing;
        timing.readyTimeout = std::chrono::milliseconds(2000);
        // Reads clockMs through this at each call, so a test moves time by assigning to it. The
        // fixture must therefore stay at its address.
        timing.clock = [this] {
            return clockMs;
        };
        SessionOptions options;
        options.readyCacheFolder = cacheDir.path();
        options.retrySecond = retrySecond;
        // The state and the fixture share one store, which lets stored and storeValue work on what
        // the client sees.
        state = std::make_unique<AppState>(
            InstanceConfig(server.host()),
            SafeStorage(SafeStorage::Backends { store, nullptr, {} }),
            NetworkFactory::pinned(StandinServer::certificateSha256(), timing), options);
    }

    AuthController &auth() { return *state->auth(); }
    const AuthState &authState() { return state->auth()->state(); }
    // No value means the key is absent; a stored empty string comes back as an empty string.
    std::optional<QString> stored(QLatin1String key) const
    {
        const auto it = store->values().constFind(QString(key));
        return it == store->values().cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void storeValue(QLatin1String key, const QString &value)
    {
        // Waits until the write has finished, so the value is in place when the call returns.
        QCoro::waitFor(store->write(QString(key), value));
    }
    // A session the server knows, stored as a sign-in would have stored it.
    QString storeValidSession()
    {
        // The server issues the session itself, so it will accept the token. The returned token
        // lets a test compare it with later requests.
        const boost::json::object issued = session.issueSession(aliceId);
        storeValue(storage_keys::sessionJson,
                   QString::fromStdString(boost::json::serialize(issued)));
        return QString::fromStdString(std::string(issued.at("token").as_string()));
    }
    QString cacheFile(const QString &userId = aliceId) const
    {
        return cacheDir.path() + QStringLiteral("/ready_cache_") + userId + QStringLiteral(".json");
    }
    bool waitConnected()
    {
        // Keeps the event loop running while it polls, and returns false after five seconds
        // without a connection.
        return QTest::qWaitFor([this] { return state->connectionState() == WsStatus::connected; },
                               5000);
    }

    // The order of the members matters: link and session take a reference to the server, and state
    // comes last so that it is destroyed first, while the server, the store, the clock and the
    // cache folder still exist.
    StandinServer server;
    StandinEventLink link { server };
    StandinSession session { server };
    QTemporaryDir cacheDir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    qint64 clockMs = 1'000'000;
    std::unique_ptr<AppState> state;
};

} // namespace zuvo::testing
