#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>

class QTcpSocket;
class QWebSocket;

namespace zuvo::testing {

// One request as the stand-in received it.
struct StandinRequest
{
    QByteArray method; // "GET", "POST", …
    QString path; // as sent, still percent-encoded
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    boost::json::value json; // null unless the body is JSON
    QHash<QString, QString> params; // ":name" segments of the matched route, decoded

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// Holds scripted answers back until released, for tests that look at what
// happens while a request is running. Answers held after the release go
// out at once.
class StandinHold
{
public:
    void release();
    void whenReleased(std::function<void()> answer);

private:
    bool m_released = false;
    QList<std::function<void()>> m_waiting;
};

// A scripted answer.
struct StandinReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool drop = false; // close the connection instead of answering
    std::shared_ptr<StandinHold> hold; // when set, sent once it is released

    static StandinReply json(const boost::json::value &value, int status = 200);
    static StandinReply raw(const QByteArray &body, const QByteArray &contentType,
                            int status = 200);
    static StandinReply empty(int status = 204);
    static StandinReply error(int status, const char *type);
    static StandinReply dropped();

    StandinReply &withHeader(const QByteArray &name, const QByteArray &value);
    StandinReply &after(int milliseconds);
    StandinReply &heldBy(std::shared_ptr<StandinHold> gate);
};

// An HTTPS and WebSocket server on 127.0.0.1 with an ephemeral port and a
// self-signed certificate, answering from scripted routes and logging every
// request. Routes are "/api/users/:id" patterns (":name" is one path segment,
// a final "*" matches the rest); a route registered later wins over an
// earlier one, so tests can override the demo data.
// With ZUVO_STANDIN_TLS_FRONT set (a port on 127.0.0.1), it serves plain
// HTTP and a TLS front there (tools/tls_front) serves its TLS with the same
// certificate; port() is then the front's. Test programs under Wine need it:
// Schannel there cannot act as a TLS server.
class StandinServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<StandinReply(const StandinRequest &)>;
    using WebSocketHandler = std::function<void(QWebSocket *socket, const QString &text)>;

    explicit StandinServer(QObject *parent = nullptr);
    ~StandinServer() override;

    bool start(); // binds 127.0.0.1 on a free port
    quint16 port() const { return m_port; }
    QString host() const; // "127.0.0.1:PORT"

    // Lower-case hex SHA-256 of the certificate's DER bytes.
    static QByteArray certificateSha256();

    void route(const QByteArray &method, const QString &pattern, Handler handler);
    void respond(const QByteArray &method, const QString &pattern, const StandinReply &reply);

    QList<StandinRequest> requests() const { return m_requests; }
    QList<StandinRequest> requestsTo(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // Event link side: connections at "/ws" and the text frames they sent.
    void onWebSocketText(WebSocketHandler handler) { m_webSocketHandler = std::move(handler); }
    QList<QWebSocket *> webSockets() const;
    QStringList receivedFrames() const { return m_frames; }
    void sendToAll(const QString &text);
    void closeWebSockets();
    int webSocketsOpened() const { return m_opened; }
    int webSocketsClosed() const { return m_closed; }

signals:
    void requestReceived(const zuvo::testing::StandinRequest &request);
    void webSocketConnected(QWebSocket *socket);
    void webSocketTextReceived(QWebSocket *socket, const QString &text);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    void acceptWebSockets();
    void record(const StandinRequest &request);
    static bool match(const Route &route, const QStringList &segments,
                      QHash<QString, QString> *params);
    static void send(QPointer<QTcpSocket> socket, const StandinReply &reply);
    bool openFront(quint16 plainPort);
    void closeFront();

    QList<Route> m_routes;
    QList<StandinRequest> m_requests;
    QList<QPointer<QWebSocket>> m_webSockets;
    QStringList m_frames;
    WebSocketHandler m_webSocketHandler;
    std::unique_ptr<QTcpSocket> m_front; // the control connection, with a front
    quint16 m_port = 0;
    int m_opened = 0;
    int m_closed = 0;
};

} // namespace zuvo::testing

// Test tables carry scripted answers as rows.
Q_DECLARE_METATYPE(zuvo::testing::StandinReply)
