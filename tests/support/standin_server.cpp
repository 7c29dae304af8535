/*
 * Answers HTTP requests from scripted routes and keeps a record of requests and WebSocket text
 * frames for tests to inspect. A request is turned into a StandinRequest, matched against the
 * routes from newest to oldest, handed to the handler and recorded; its reply is then sent from
 * the event loop, at once, after a delay or when a hold is released. WebSocket upgrades skip the
 * routes and are recorded once their handshake is done. TLS comes either from the server itself or
 * from a front process, with which start() agrees on a port over a control connection.
 */
#include "standin_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("stand-in: missing resource %s", qPrintable(path));
    return file.readAll();
}

QSslCertificate certificate()
{
    return QSslCertificate(readResource(QStringLiteral(":/standin/standin.crt")), QSsl::Pem);
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Appends one JSON object per line to the file named in the environment, and does nothing when the
// variable is unset or empty. Headers are not written.
void appendToLogFile(const StandinRequest &request)
{
    const QString logPath = qEnvironmentVariable("ZUVO_STANDIN_LOG");
    if (logPath.isEmpty())
        return;
    json::object line;
    line["method"] = request.method.toStdString();
    line["path"] = request.path.toStdString();
    line["query"] = request.query.toString(QUrl::FullyEncoded).toStdString();
    // A body that is not JSON is logged as text. So is the JSON body null, since it looks the same
    // as no parsed value.
    if (request.json.is_null())
        line["body"] = request.body.toStdString();
    else
        line["body"] = request.json;
    QFile file(logPath);
    if (file.open(QIODevice::Append))
        file.write(QByteArray::fromStdString(json::serialize(line)) + '\n');
}

// The control port of a TLS front on 127.0.0.1, 0 without one.
quint16 tlsFrontPort()
{
    bool valid = false;
    const uint port = qEnvironmentVariable("ZUVO_STANDIN_TLS_FRONT").toUInt(&valid);
    // toUInt reports failure for an unset or non-numeric variable, and a value such as 70000 is
    // out of range; both count as having no front.
    return valid && port <= 65535 ? quint16(port) : 0;
}

// A line of the front's answer; empty when none came in time.
QByteArray frontAnswer(QTcpSocket &control)
{
    constexpr int timeoutMs = 10000;
    // The time-out applies to each wait for more data, not to the whole line. The calling thread
    // blocks meanwhile.
    while (!control.canReadLine()) {
        if (!control.waitForReadyRead(timeoutMs))
            return {};
    }
    return control.readLine(64).trimmed();
}

// Qt HttpServer's own debug lines show whole requests, the session header
// included: they stay off whatever the logging rules turn on.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The earlier filter runs first so that the usual logging rules apply, and then debug and info are
// switched off for this category and those below it. Qt runs a new filter over the existing
// categories during installation, when g_previousFilter is still null, hence the check.
void keepRequestsOutOfLogs(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (QByteArrayView(category->categoryName()).startsWith("qt.httpserver")) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

StandinReply StandinReply::json(const json::value &value, int status)
{
    StandinReply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(json::serialize(value));
    return reply;
}

StandinReply StandinReply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    StandinReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

StandinReply StandinReply::empty(int status)
{
    // The empty content type makes send() leave out the Content-Type header.
    return raw({}, {}, status);
}

// The body is an object with only the type: error(404, "NotFound") gives {"type":"NotFound"}.
StandinReply StandinReply::error(int status, const char *type)
{
    return json(json::object { { "type", type } }, status);
}

StandinReply StandinReply::dropped()
{
    StandinReply reply;
    reply.drop = true;
    return reply;
}

// Changes this reply and returns it, so calls can be chained onto a factory function.
StandinReply &StandinReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({ name, value });
    return *this;
}

StandinReply &StandinReply::after(int milliseconds)
{
    delayMs = milliseconds;
    return *this;
}

// A hold takes precedence over a delay: handleRequest() does not look at delayMs when one is set.
StandinReply &StandinReply::heldBy(std::shared_ptr<StandinHold> gate)
{
    hold = std::move(gate);
    return *this;
}

void StandinHold::release()
{
    // The flag is set before the answers run, so one added from inside a callback runs at once
    // instead of waiting for a release that has already happened. The exchange empties the list
    // first, so a second release() repeats nothing.
    m_released = true;
    for (const std::function<void()> &answer : std::exchange(m_waiting, {}))
        answer();
}

void StandinHold::whenReleased(std::function<void()> answer)
{
    if (m_released)
        answer();
    else
        m_waiting.append(std::move(answer));
}

StandinServer::StandinServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // The static makes this happen once per process. A second installation would return our own
    // filter as the previous one, and it would then call itself without end.
    static const bool filtered = [] {
        g_previousFilter = QLoggingCategory::installFilter(keepRequestsOutOfLogs);
        return true;
    }();
    Q_UNUSED(filtered);
    // With a front the server has to stay on plain HTTP, because the front handles the TLS.
    if (tlsFrontPort() == 0)
        sslSetup(certificate(),
                 QSslKey(readResource(QStringLiteral(":/standin/standin.key")), QSsl::Rsa));
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this,
            &StandinServer::acceptWebSockets);
}

StandinServer::~StandinServer()
{
    closeWebSockets();
    closeFront();
}

bool StandinServer::start()
{
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    const int port = listen(QHostAddress::LocalHost, 0);
    if (port <= 0)
        return false;
    if (tlsFrontPort() != 0)
        return openFront(quint16(port));
    m_port = quint16(port);
    return true;
}

// Asks the front to listen on behalf of our plain port and blocks until it answers. For example
// "listen 40123" answered by "ok 40500" makes 40500 the port that clients are given. Any other
// answer, or none in time, makes start() fail.
bool StandinServer::openFront(quint16 plainPort)
{
    m_front = std::make_unique<QTcpSocket>();
    m_front->connectToHost(QHostAddress::LocalHost, tlsFrontPort());
    if (!m_front->waitForConnected(10000)) {
        qWarning("stand-in: no TLS front on port %u: %s", unsigned(tlsFrontPort()),
                 qPrintable(m_front->errorString()));
        return false;
    }
    m_front->write("listen " + QByteArray::number(plainPort) + '\n');
    const QByteArray answer = frontAnswer(*m_front);
    bool valid = false;
    const uint port = answer.startsWith("ok ") ? answer.mid(3).toUInt(&valid) : 0;
    if (!valid || port == 0 || port > 65535) {
        qWarning("stand-in: the TLS front did not listen (%s)", answer.constData());
        return false;
    }
    m_port = quint16(port);
    return true;
}

void StandinServer::closeFront()
{
    // The control connection may be absent, never established or already lost; there is nothing to
    // close then.
    if (!m_front || m_front->state() != QAbstractSocket::ConnectedState)
        return;
    // Waits until the front takes no more connections, so that a client
    // after this sees the server gone as it would without the front.
    m_front->write("close\n");
    frontAnswer(*m_front);
    m_front->disconnectFromHost();
}

QString StandinServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QByteArray StandinServer::certificateSha256()
{
    // Hashes the bundled certificate itself, so the result needs no running server and is the same
    // with or without a front.
    return QCryptographicHash::hash(certificate().toDer(), QCryptographicHash::Sha256).toHex();
}

void StandinServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    // The method is stored in upper case to equal what methodName() returns, and the pattern is
    // split just like a request path, so leading, trailing and doubled slashes make no difference.
    m_routes.append({ method.toUpper(), splitPath(pattern), std::move(handler) });
}

void StandinServer::respond(const QByteArray &method, const QString &pattern,
                            const StandinReply &reply)
{
    // Each request gets a copy of the same reply. A hold in it is shared by the copies, so one
    // release lets all of them go.
    route(method, pattern, [reply](const StandinRequest &) { return reply; });
}

QList<StandinRequest> StandinServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<StandinRequest> matching;
    for (const StandinRequest &request : m_requests) {
        // Both are compared exactly: the method in upper case, the path still percent-encoded and
        // without its query.
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

bool StandinServer::match(const Route &route, const QStringList &segments,
                          QHash<QString, QString> *params)
{
    params->clear();
    for (qsizetype i = 0; i < route.segments.size(); ++i) {
        const QString &expected = route.segments.at(i);
        if (expected == QLatin1String("*"))
            return true;
        if (i >= segments.size())
            return false;
        if (expected.startsWith(QLatin1Char(':')))
            params->insert(expected.mid(1), QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
        else if (expected != segments.at(i))
            return false;
    }
    // The loop only covers the pattern's segments; a longer request path is turned down here.
    return route.segments.size() == segments.size();
}

bool StandinServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    // Accepting a WebSocket upgrade without writing an answer lets the base
    // class finish the handshake and announce it through newWebSocketConnection.
    if (httpRequest.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;

    StandinRequest request;
    request.method = methodName(httpRequest.method());
    // Kept encoded so that a "%2F" inside a segment does not split it; match() decodes parameters
    // later.
    request.path = httpRequest.url().path(QUrl::FullyEncoded);
    request.query = httpRequest.query();
    for (const auto &[name, value] : httpRequest.headers())
        request.headers.insert(name.toLower(), value);
    request.body = httpRequest.body();
    if (!request.body.isEmpty()) {
        boost::system::error_code error;
        json::value parsed = json::parse(request.body.toStdString(), error);
        // Invalid JSON is no error here: the handler still gets the raw body, and json stays null.
        if (!error)
            request.json = std::move(parsed);
    }

    const QStringList segments = splitPath(request.path);
    StandinReply reply = StandinReply::error(404, "NotFound");
    // Walks backwards so that the route registered last wins. With no match the 404 prepared above
    // remains.
    for (auto route = m_routes.crbegin(); route != m_routes.crend(); ++route) {
        QHash<QString, QString> params;
        if (route->method == request.method && match(*route, segments, &params)) {
            request.params = params;
            reply = route->handler(request);
            break;
        }
    }
    // Recorded after the handler, so a handler that looks at requests() does not find its own
    // request yet. Requests without a route are recorded too. The signal still comes before the
    // answer, since even an immediate one is queued.
    record(request);

    // The client may hang up before the answer is due; the pointer is then null and send() does
    // nothing.
    QPointer<QTcpSocket> target(socket);
    // The hold is taken out of the reply before the reply is captured. Otherwise the hold would
    // own a callback that owns the hold, and neither would ever be freed.
    if (const std::shared_ptr<StandinHold> hold = std::exchange(reply.hold, nullptr)) {
        // A test can keep the hold longer than the server lives, so the server is checked at
        // release. The answer is queued, so release() itself never writes to the socket.
        hold->whenReleased([server = QPointer<StandinServer>(this), target, reply] {
            if (server)
                QMetaObject::invokeMethod(
                    server, [target, reply] { send(target, reply); }, Qt::QueuedConnection);
        });
    } else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [target, reply] { send(target, reply); });
    else
        QMetaObject::invokeMethod(
            this, [target, reply] { send(target, reply); }, Qt::QueuedConnection);
    return true;
}

void StandinServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Every request is handled above; this only satisfies the interface.
    Q_UNUSED(request);
    Q_UNUSED(socket);
}

void StandinServer::send(QPointer<QTcpSocket> socket, const StandinReply &reply)
{
    if (!socket)
        return;
    if (reply.drop) {
        // Breaks the connection without any HTTP answer; status, headers and body of the reply are
        // ignored.
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // The length is taken from the body, so scripted headers need not supply it.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head + reply.body);
}

void StandinServer::record(const StandinRequest &request)
{
    m_requests.append(request);
    appendToLogFile(request);
    emit requestReceived(request);
}

void StandinServer::acceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        // Ownership moves from the unique_ptr to the server as the socket's parent.
        QWebSocket *socket = nextPendingWebSocketConnection().release();
        socket->setParent(this);

        // handleRequest() returns early for upgrades, so the request is recorded here instead,
        // with method, path and query but no headers.
        StandinRequest upgrade;
        upgrade.method = "GET";
        upgrade.path = socket->requestUrl().path(QUrl::FullyEncoded);
        upgrade.query = QUrlQuery(socket->requestUrl());
        record(upgrade);

        // Connections to other paths show up among the requests but not in the opened count or in
        // webSockets().
        if (upgrade.path != QLatin1String("/ws")) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        ++m_opened;
        m_webSockets.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) {
                    // The frame is stored before the signal and the handler run, so both already
                    // find it in receivedFrames().
                    m_frames.append(text);
                    emit webSocketTextReceived(socket, text);
                    if (m_webSocketHandler)
                        m_webSocketHandler(socket, text);
                });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            ++m_closed;
            m_webSockets.removeAll(socket);
            // The socket is still emitting its signal at this point, so it must not be deleted
            // directly.
            socket->deleteLater();
        });
        // Emitted last, when the socket is listed and its signals are connected, so a receiver can
        // already use sendToAll().
        emit webSocketConnected(socket);
    }
}

// Returns a separate list, so callers can loop over it while sockets disconnect and leave
// m_webSockets. Pointers to destroyed sockets are skipped.
QList<QWebSocket *> StandinServer::webSockets() const
{
    QList<QWebSocket *> open;
    for (const QPointer<QWebSocket> &socket : m_webSockets) {
        if (socket)
            open.append(socket);
    }
    return open;
}

void StandinServer::sendToAll(const QString &text)
{
    for (QWebSocket *socket : webSockets())
        socket->sendTextMessage(text);
}

void StandinServer::closeWebSockets()
{
    // Starts the closing handshake; a socket counts as closed only once its disconnected signal
    // arrives.
    for (QWebSocket *socket : webSockets())
        socket->close();
}

} // namespace zuvo::testing
