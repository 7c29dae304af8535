#include "core/ws/event_client.h"

#include "core/async/worker.h"
#include "core/models/json_reader.h"
#include "core/ws/event_socket.h"
#include "core/ws/frame_arena.h"
#include "core/ws/ready_frame_reader.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <limits>
#include <utility>

namespace zuvo {

namespace {

const QString kCancelled = QStringLiteral("连接已取消");
const QString kRefused = QStringLiteral("服务端拒绝建立实时连接");
const QString kClosedBeforeReady = QStringLiteral("连接在 Ready 前关闭");

QList<boost::json::object> readObjects(const boost::json::object &frame, std::string_view key)
{
    QList<boost::json::object> list;
    for (const boost::json::object *object : json::objectList(frame, key))
        list.append(*object);
    return list;
}

// The same, moving the objects out of a frame that is no longer needed.
QList<boost::json::object> takeObjects(boost::json::object &frame, std::string_view key)
{
    const QList<const boost::json::object *> objects = json::objectList(frame, key);
    QList<boost::json::object> list;
    list.reserve(objects.size());
    for (const boost::json::object *object : objects)
        list.append(std::move(*const_cast<boost::json::object *>(object)));
    return list;
}

// "null" for a member that is missing or not an array, as the log line shows it.
QString arrayLength(const boost::json::object &frame, std::string_view key)
{
    const boost::json::value *value = frame.if_contains(key);
    if (value && value->is_array())
        return QString::number(value->get_array().size());
    return QStringLiteral("null");
}

bool hasType(const boost::json::object &frame, std::string_view type)
{
    const boost::json::value *value = frame.if_contains("type");
    return value && value->is_string() && value->get_string() == type;
}

void logDroppedFrame(const QString &reason)
{
    qDebug().noquote() << QStringLiteral("[WS] 丢弃无法解析的帧: ") + reason;
}

// Parses one frame's JSON text; an object, or the reason it was dropped.
std::optional<boost::json::object> parseFrame(std::string_view text, QString &dropReason,
                                              boost::json::storage_ptr storage = {})
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(text, error, std::move(storage));
    if (error) {
        dropReason = QString::fromStdString(error.message());
        return std::nullopt;
    }
    if (!value.is_object()) {
        dropReason = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return std::move(value.get_object());
}

// A frame's members as it sent them.
boost::json::array memberArray(const QList<ReadyMember> &members)
{
    boost::json::array array;
    array.reserve(std::size_t(members.size()));
    for (const ReadyMember &member : members) {
        if (const JsonObjectPtr object = member.object())
            array.push_back(*object);
    }
    return array;
}

qint64 steadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ReadyData ReadyData::fromJson(const boost::json::object &frame)
{
    ReadyData ready;
    ready.users = readObjects(frame, "users");
    ready.servers = readObjects(frame, "servers");
    ready.channels = readObjects(frame, "channels");
    for (const boost::json::object *member : json::objectList(frame, "members"))
        ready.members.append(ReadyMember(*member));
    return ready;
}

ReadyData ReadyData::fromJson(boost::json::object &&frame)
{
    ReadyData ready;
    ready.users = takeObjects(frame, "users");
    ready.servers = takeObjects(frame, "servers");
    ready.channels = takeObjects(frame, "channels");
    for (boost::json::object &member : takeObjects(frame, "members"))
        ready.members.append(ReadyMember(std::move(member)));
    return ready;
}

bool operator==(const ReadyData &a, const ReadyData &b)
{
    // QList's own comparison does not detect boost::json's operator==.
    const auto equal
        = [](const QList<boost::json::object> &x, const QList<boost::json::object> &y) {
              return std::equal(x.begin(), x.end(), y.begin(), y.end());
          };
    return equal(a.users, b.users) && equal(a.servers, b.servers) && equal(a.channels, b.channels)
        && a.members == b.members;
}

EventClient::DecodedFrame EventClient::decode(const RawFrame &raw, bool readReady)
{
    DecodedFrame decoded;
    QByteArray utf8 = raw.bytes;
    if (raw.binary) {
        // Stateless, so a sequence cut off at the end is an error too.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(raw.bytes);
        if (decoder.hasError()) {
            decoded.dropReason = QStringLiteral("malformed UTF-8");
            return decoded;
        }
        utf8 = text.toUtf8();
    }
    // A frame that may be the Ready is read into an arena of its own: the
    // snapshot keeps its objects, tens of thousands for a large account.
    // Its members are kept as text (ReadyMember) rather than parsed into it.
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    std::optional<FrameArena> arena;
    std::optional<boost::json::object> frame;
    QList<ReadyMember> members;
    if (readReady) {
        arena.emplace(std::size_t(utf8.size()));
        if (std::optional<SplitFrame> split = splitReadyFrame(text, arena->storage())) {
            frame = std::move(split->frame);
            members = std::move(split->members);
        } else {
            // What it left in the arena goes with it.
            arena.emplace(std::size_t(utf8.size()));
        }
    }
    if (!frame)
        frame = parseFrame(text, decoded.dropReason,
                           arena ? arena->storage() : boost::json::storage_ptr());
    if (arena)
        arena->seal();
    if (!frame)
        return decoded;
    if (!readReady || !hasType(*frame, "Ready")) {
        if (!members.isEmpty())
            frame->insert_or_assign("members", memberArray(members));
        decoded.event = std::move(frame);
        return decoded;
    }
    decoded.readyLine = QStringLiteral("[WS] Ready: servers=%1 channels=%2 users=%3")
                            .arg(arrayLength(*frame, "servers"), arrayLength(*frame, "channels"),
                                 arrayLength(*frame, "users"));
    decoded.readyText = utf8;
    try {
        decoded.ready = SplitFrame { std::move(*frame), std::move(members) }.toReadyData();
    } catch (const std::exception &error) {
        decoded.readyError = QString::fromUtf8(error.what());
    }
    return decoded;
}

EventLinkError::EventLinkError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{ }

EventClient::EventClient(InstanceConfig config, QByteArray pinnedSha256, EventClientTiming timing,
                         QObject *parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_pinnedSha256(std::move(pinnedSha256)),
      m_timing(std::move(timing)),
      // Long ago: nothing has arrived yet.
      m_lastFrameAt(std::numeric_limits<qint64>::min() / 2)
{
    m_pongTimer.setSingleShot(true);
    m_pongTimer.setTimerType(Qt::PreciseTimer);
    m_heartbeatTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_heartbeatTimer, &QTimer::timeout, this, &EventClient::sendPing);
    QObject::connect(&m_pongTimer, &QTimer::timeout, this, &EventClient::checkPong);
}

EventClient::~EventClient()
{
    // Fails a pending Ready wait; its coroutine resumes later and finds us gone.
    dropSocket();
    // Every socket is deleted on its thread as that ends. A message being
    // read holds this up for no longer than reading it takes.
    m_socketThread.quit();
    m_socketThread.wait();
}

qint64 EventClient::now() const
{
    return m_timing.clock ? m_timing.clock() : steadyMillis();
}

QCoro::Task<ReadyFrame> EventClient::connect(QString token)
{
    dropSocket();
    setStatus(WsStatus::connecting);
    if (!m_socketThread.isRunning()) {
        m_socketThread.setObjectName(QStringLiteral("event link"));
        m_socketThread.start();
    }

    OneShot<ReadyFrame> readyWait;
    auto *socket = new EventSocket(m_pinnedSha256, m_maxMessageBytes);
    socket->moveToThread(&m_socketThread);
    // Unless it closed and went before, it goes as the thread ends.
    QObject::connect(&m_socketThread, &QThread::finished, socket, &QObject::deleteLater);
    const quint64 socketId = ++m_lastSocketId;
    m_socket = socket;
    m_socketId = socketId;
    m_readyCompleter = readyWait;

    // Queued: the socket's signals come from its thread. A frame sent before
    // the socket is open would be lost, so authentication waits for it.
    QObject::connect(socket, &EventSocket::opened, this,
                     [this, socketId, token] { onConnected(socketId, token); });
    QObject::connect(socket, &EventSocket::message, this,
                     [this, socketId](const QByteArray &bytes, bool binary) {
                         onRawFrame(socketId, RawFrame { bytes, binary });
                     });
    QObject::connect(
        socket, &EventSocket::failed, this,
        [this, socketId](const QString &errorText) { onSocketError(socketId, errorText); });
    QObject::connect(socket, &EventSocket::closed, this,
                     [this, socketId] { onSocketClosed(socketId); });
    QMetaObject::invokeMethod(
        socket, [socket, url = QUrl(m_config.wsUrl())] { socket->open(url); },
        Qt::QueuedConnection);

    QPointer<EventClient> self(this);
    std::exception_ptr failure;
    try {
        ReadyFrame ready = co_await readyWait.wait(m_timing.readyTimeout);
        if (self && m_readyCompleter == readyWait)
            m_readyCompleter.reset();
        co_return ready;
    } catch (const OneShotTimeout &) {
        failure = std::make_exception_ptr(
            EventLinkError(EventLinkError::Kind::timedOut, QStringLiteral("等待 Ready 超时")));
    } catch (...) {
        failure = std::current_exception();
    }

    // Clean up only what is still this attempt's own: a newer attempt may
    // already own the link.
    if (self && m_socketId == socketId)
        disconnectNow();
    if (self && m_readyCompleter == readyWait)
        m_readyCompleter.reset();
    std::rethrow_exception(failure);
}

QCoro::Task<void> EventClient::disconnect()
{
    disconnectNow();
    co_return;
}

void EventClient::disconnectNow()
{
    dropSocket();
    setStatus(WsStatus::disconnected);
}

void EventClient::send(const boost::json::object &frame)
{
    if (m_currentStatus != WsStatus::connected || !m_socket)
        return;
    sendFrame(frame);
}

void EventClient::pingNow()
{
    sendPing();
}

bool EventClient::isStale() const
{
    return m_currentStatus == WsStatus::connected
        && now() - m_lastFrameAt > qint64(m_timing.staleAfter.count());
}

void EventClient::setStatus(WsStatus status)
{
    const WsStatus previous = std::exchange(m_currentStatus, status);
    if (previous != status)
        emit this->status(status);
}

void EventClient::dropSocket()
{
    EventSocket *socket = std::exchange(m_socket, nullptr);
    m_socketId = 0;
    m_socketOpen = false;
    m_backlog.clear();
    std::optional<OneShot<ReadyFrame>> readyWait = std::exchange(m_readyCompleter, std::nullopt);
    stopHeartbeat();
    if (readyWait)
        readyWait->reject(EventLinkError(EventLinkError::Kind::cancelled, kCancelled));
    if (socket) {
        // It closes in the background; nothing it reports is read any more.
        QObject::disconnect(socket, nullptr, this, nullptr);
        QMetaObject::invokeMethod(
            socket, [socket] { socket->closeAndDelete(); }, Qt::QueuedConnection);
    }
}

bool EventClient::sendFrame(const boost::json::object &frame)
{
    if (!m_socket || !m_socketOpen)
        return false;
    const std::string text = boost::json::serialize(frame);
    QMetaObject::invokeMethod(
        m_socket,
        [socket = m_socket, utf8 = QByteArray(text.data(), qsizetype(text.size()))] {
            socket->sendText(utf8);
        },
        Qt::QueuedConnection);
    return true;
}

void EventClient::onConnected(quint64 socketId, const QString &token)
{
    if (!isCurrent(socketId))
        return;
    m_socketOpen = true;
    boost::json::object authenticate;
    authenticate["type"] = "Authenticate";
    authenticate["token"] = token.toStdString();
    sendFrame(authenticate);
}

void EventClient::onRawFrame(quint64 socketId, RawFrame raw)
{
    if (!isCurrent(socketId))
        return;
    // Any frame is a sign of life, even one that cannot be read.
    m_lastFrameAt = now();
    if (m_backlog.isEmpty() && m_drainingSocketId != socketId && !readyPending()) {
        handle(socketId, decode(raw, false));
        return;
    }
    m_backlog.enqueue(std::move(raw));
    // It runs on by itself and throws nothing.
    if (m_drainingSocketId != socketId)
        drainBacklog(socketId);
}

QCoro::Task<void> EventClient::drainBacklog(quint64 socketId)
{
    // While the Ready wait is pending, frames are read on a worker thread:
    // the Ready of a large account is tens of megabytes of JSON. Frames
    // after it wait their turn, so that they keep their order.
    QPointer<EventClient> self(this);
    m_drainingSocketId = socketId;
    while (isCurrent(socketId) && !m_backlog.isEmpty()) {
        RawFrame raw = m_backlog.dequeue();
        if (!readyPending()) {
            handle(socketId, decode(raw, false));
            continue;
        }
        DecodedFrame decoded;
        try {
            auto read = [raw = std::move(raw)] {
                return decode(raw, true);
            };
            // Started apart from the co_await: GCC 12 destroys a closure
            // argument twice when the call is the co_await's operand.
            QCoro::Task<DecodedFrame> reading = onWorker(std::move(read));
            decoded = co_await std::move(reading);
        } catch (const std::exception &error) {
            decoded.dropReason = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!isCurrent(socketId))
            break;
        handle(socketId, std::move(decoded));
    }
    if (m_drainingSocketId == socketId)
        m_drainingSocketId = 0;
}

void EventClient::handle(quint64 socketId, DecodedFrame decoded)
{
    if (!decoded.dropReason.isEmpty()) {
        logDroppedFrame(decoded.dropReason);
        return;
    }
    if (decoded.event) {
        onFrame(socketId, std::move(*decoded.event));
        return;
    }
    // A Ready read on the worker, whose wait is still pending: frames are
    // handled one at a time in order, and only this socket's frames settle
    // it.
    if (!readyPending())
        return;
    qDebug().noquote() << decoded.readyLine;
    OneShot<ReadyFrame> readyWait = *m_readyCompleter;
    if (!decoded.ready) {
        readyWait.reject(EventLinkError(EventLinkError::Kind::badReady, decoded.readyError));
        return;
    }
    // Listeners of the state change may already start or end another
    // attempt; then this socket is no longer ours.
    setStatus(WsStatus::connected);
    if (!isCurrent(socketId))
        return;
    startHeartbeat();
    // The frame's objects became the snapshot: it is not offered as an
    // event (the session subscribes to events only once it has the
    // snapshot).
    readyWait.resolve(ReadyFrame { std::move(*decoded.ready), std::move(decoded.readyText) });
}

void EventClient::onFrame(quint64 socketId, boost::json::object frame)
{
    if (hasType(frame, "Pong")) {
        m_pongTimer.stop();
        return;
    }
    if (hasType(frame, "Error") && readyPending()) {
        m_readyCompleter->reject(EventLinkError(EventLinkError::Kind::refused, kRefused));
        return;
    }
    if (m_currentStatus == WsStatus::connected && isCurrent(socketId))
        emit events(frame);
}

void EventClient::onSocketError(quint64 socketId, const QString &errorText)
{
    if (!isCurrent(socketId))
        return;
    m_socketOpen = false;
    stopHeartbeat();
    if (readyPending())
        m_readyCompleter->reject(EventLinkError(EventLinkError::Kind::socketError, errorText));
    setStatus(WsStatus::disconnected);
}

void EventClient::onSocketClosed(quint64 socketId)
{
    if (!isCurrent(socketId))
        return;
    m_socketOpen = false;
    stopHeartbeat();
    if (readyPending())
        m_readyCompleter->reject(
            EventLinkError(EventLinkError::Kind::closedBeforeReady, kClosedBeforeReady));
    setStatus(WsStatus::disconnected);
}

void EventClient::startHeartbeat()
{
    stopHeartbeat();
    m_heartbeatTimer.start(m_timing.pingInterval);
}

void EventClient::stopHeartbeat()
{
    m_heartbeatTimer.stop();
    m_pongTimer.stop();
}

void EventClient::sendPing()
{
    if (m_currentStatus != WsStatus::connected || !m_socket)
        return;
    boost::json::object ping;
    ping["type"] = "Ping";
    ping["data"] = QDateTime::currentMSecsSinceEpoch();
    if (!sendFrame(ping)) {
        disconnectNow();
        return;
    }
    m_pongTimer.start(m_timing.pongTimeout);
}

void EventClient::checkPong()
{
    if (now() - m_lastFrameAt < qint64(m_timing.pongTimeout.count()))
        return;
    qDebug().noquote() << QStringLiteral("[WS] Pong 超时，判定连接已失效，主动断开以触发重连");
    disconnectNow();
}

} // namespace zuvo
