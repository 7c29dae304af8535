#pragma once

#include "config/built_in_settings.h"
#include "config/instance_config.h"
#include "core/async/one_shot.h"
#include "core/ws/ready_member.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QTimer>
#include <boost/json/object.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zuvo {

class EventSocket;

namespace ws {
Q_NAMESPACE

// State of the event link.
enum class WsStatus { connecting, connected, disconnected };
Q_ENUM_NS(WsStatus)

} // namespace ws

using ws::WsStatus;

// The raw Ready snapshot: the server's objects exactly as sent, never
// converted. Published snapshots are not changed; a writer builds a new one.
struct ReadyData
{
    QList<boost::json::object> users;
    QList<boost::json::object> servers; // spaces
    QList<boost::json::object> channels; // space channels and DMs
    QList<ReadyMember> members; // "_id" is {"server", "user"}

    // Reads the four arrays of a Ready frame (or of the cached snapshot): a
    // missing or null one is empty, elements that are not objects are
    // skipped, and any other kind of value throws JsonTypeError.
    static ReadyData fromJson(const boost::json::object &frame);
    // The same for a frame that is no longer needed: its objects are moved,
    // not copied (a large account's Ready is tens of megabytes).
    static ReadyData fromJson(boost::json::object &&frame);

    friend bool operator==(const ReadyData &a, const ReadyData &b);
};

// A Ready as the link received it: its snapshot, and the frame's text as
// sent, in UTF-8 (what the Ready cache keeps; shared, never copied).
struct ReadyFrame : ReadyData
{
    QByteArray text;
};

// How a connection attempt failed.
class EventLinkError : public std::runtime_error
{
public:
    enum class Kind {
        timedOut, // no Ready in time
        refused, // "Error" frame before Ready
        closedBeforeReady, // the socket closed before Ready
        socketError, // the socket reported an error (TLS included)
        cancelled, // a newer connect() or disconnect() ended the attempt
        badReady, // the Ready frame could not be read
    };

    EventLinkError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

// The link's waits. Tests pass short ones and a hand-driven clock.
struct EventClientTiming
{
    std::chrono::milliseconds readyTimeout { 15'000 };
    std::chrono::milliseconds pingInterval { 30'000 };
    std::chrono::milliseconds pongTimeout { 10'000 };
    std::chrono::milliseconds staleAfter { 45'000 };
    // Monotonic milliseconds, for the age of the last frame. Empty: the
    // steady clock.
    std::function<qint64()> clock;
};

// The longest message the link takes: a Ready of a very large account with
// room to spare. A longer one closes the link instead of filling memory.
inline constexpr quint64 maxEventMessageBytes = quint64(256) * 1024 * 1024;

// The client side of the server's WebSocket event link: authenticates with
// the session token, waits for Ready, keeps the link alive with pings and
// publishes every server event. It never reconnects by itself; its owner
// decides when to connect again. Its socket runs on a thread of its own, so
// that receiving a large Ready never holds up the client's thread, where
// everything else happens and every signal is emitted.
class EventClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuvo::WsStatus currentStatus READ currentStatus NOTIFY status)

public:
    // One link for one instance; its certificate is admitted by the pinned
    // digest when normal verification fails.
    explicit EventClient(InstanceConfig config,
                         QByteArray pinnedSha256 = settings::pinnedCertificateSha256(),
                         EventClientTiming timing = {}, QObject *parent = nullptr);
    ~EventClient() override;

    const InstanceConfig &config() const { return m_config; }
    // For the sockets of later connect() calls.
    void setMaxMessageBytes(quint64 bytes) { m_maxMessageBytes = bytes; }

    // Drops any current socket, opens a new one and completes with the Ready
    // snapshot and its text; throws EventLinkError. A failed attempt leaves
    // the link disconnected.
    QCoro::Task<ReadyFrame> connect(QString token);
    // Drops the socket and sets the state to disconnected; completes at once,
    // closing finishes in the background.
    QCoro::Task<void> disconnect();
    // Sends one frame while connected; otherwise nothing (no queue). Never fails.
    void send(const boost::json::object &frame);
    // Pings at once while connected and re-arms the pong check.
    void pingNow();
    // Connected, but no frame of any kind for longer than the stale limit.
    bool isStale() const;

    WsStatus currentStatus() const { return m_currentStatus; }

    // One frame as the socket gave it: a text message in UTF-8, or a
    // binary message whose bytes are not checked yet.
    struct RawFrame
    {
        QByteArray bytes;
        bool binary = false;
    };
    // One frame read: an event, a Ready read into its snapshot (when asked
    // for), or the reason it was dropped.
    struct DecodedFrame
    {
        std::optional<boost::json::object> event;
        std::optional<ReadyData> ready;
        QByteArray readyText; // a Ready's text in UTF-8
        QString readyLine; // the debug line of a Ready
        QString readyError; // why a Ready's lists could not be read
        QString dropReason;
    };
    // Pure, so that it runs on a worker thread.
    static DecodedFrame decode(const RawFrame &raw, bool readReady);

signals:
    // Every decoded event while connected, in arrival order; equal events
    // are delivered each time.
    void events(const boost::json::object &event);
    // A new state, only when it changes.
    void status(zuvo::WsStatus status);

private:
    bool isCurrent(quint64 socketId) const { return m_socket && socketId == m_socketId; }
    bool readyPending() const { return m_readyCompleter && m_readyCompleter->isPending(); }
    qint64 now() const;

    void setStatus(WsStatus status);
    void dropSocket();
    void disconnectNow();
    bool sendFrame(const boost::json::object &frame);

    void onConnected(quint64 socketId, const QString &token);
    void onRawFrame(quint64 socketId, RawFrame raw);
    QCoro::Task<void> drainBacklog(quint64 socketId);
    void handle(quint64 socketId, DecodedFrame decoded);
    void onFrame(quint64 socketId, boost::json::object frame);
    void onSocketError(quint64 socketId, const QString &errorText);
    void onSocketClosed(quint64 socketId);

    void startHeartbeat();
    void stopHeartbeat();
    void sendPing();
    void checkPong();

    const InstanceConfig m_config;
    const QByteArray m_pinnedSha256;
    const EventClientTiming m_timing;

    quint64 m_maxMessageBytes = maxEventMessageBytes;
    // Every socket lives on this thread; it starts with the first connect().
    QThread m_socketThread;
    // Touched here only to hand it work: it belongs to the socket thread.
    EventSocket *m_socket = nullptr;
    quint64 m_socketId = 0; // identity of m_socket; pointers can be reused
    quint64 m_lastSocketId = 0;
    bool m_socketOpen = false; // m_socket said it is open, and not since that it ended
    std::optional<OneShot<ReadyFrame>> m_readyCompleter;
    // Frames of the current socket waiting for the one read on a worker.
    QQueue<RawFrame> m_backlog;
    quint64 m_drainingSocketId = 0; // the socket whose backlog is being read
    QTimer m_heartbeatTimer;
    QTimer m_pongTimer;
    qint64 m_lastFrameAt;
    WsStatus m_currentStatus = WsStatus::disconnected;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::ReadyData)
