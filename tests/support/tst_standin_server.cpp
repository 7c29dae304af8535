#include "standin_demo.h"
#include "standin_server.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>
#include <QWebSocket>
#include <boost/json.hpp>

using namespace zuvo::testing;

namespace {

// Admits the stand-in's self-signed certificate by its digest only.
void admitPinned(QNetworkReply *reply, const QByteArray &pin)
{
    // get() and post() return before the handshake, so connecting now is early enough as long as
    // the event loop has not run. The pin is captured by value because the handler outlives this
    // call. Errors not ignored inside the handler end the connection.
    QObject::connect(
        reply, &QNetworkReply::sslErrors, reply, [reply, pin](const QList<QSslError> &errors) {
            const QByteArray digest
                = QCryptographicHash::hash(reply->sslConfiguration().peerCertificate().toDer(),
                                           QCryptographicHash::Sha256)
                      .toHex();
            // toHex() writes lower-case digits, so the pin must be lower-case hex too.
            if (digest == pin)
                reply->ignoreSslErrors(errors);
        });
}

} // namespace

class TestStandinServer : public QObject
{
    Q_OBJECT

private slots:
    // There is no cleanup(): the assignment builds the new server first and then destroys the
    // previous one, so two exist for a moment.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        seedDemoData(*m_server);
    }

    void httpsWithPinnedDigestSucceeds()
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api").arg(m_server->host()))));
        admitPinned(reply, StandinServer::certificateSha256());
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const auto body = boost::json::parse(reply->readAll().toStdString());
        QCOMPARE(body.at("revolt").as_string(), "0.8.0");
        reply->deleteLater();
    }

    // Without a handler for sslErrors nothing accepts the self-signed certificate, and the
    // connection ends in the handshake.
    void httpsWithoutPinFailsWithCertificateError()
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api").arg(m_server->host()))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        // The handshake fails before any HTTP is sent, so the server must have logged no request.
        QVERIFY(m_server->requests().isEmpty());
        reply->deleteLater();
    }

    void wrongDigestIsRefused()
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api").arg(m_server->host()))));
        // SHA-256 gives 32 bytes, or 64 hex digits, so this pin has the form of a real one. The
        // handler runs but ignores nothing, and the request fails as it does with no pin.
        admitPinned(reply, QByteArray(64, '0'));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        reply->deleteLater();
    }

    // Sends one request through a scripted route and follows it both ways: the path parameter and
    // JSON field come back in the reply, and the log keeps the query and headers.
    void scriptedRoutesAndLog()
    {
        m_server->route(
            "POST", QStringLiteral("/api/channels/:id/messages"),
            [](const StandinRequest &request) {
                return StandinReply::json(
                           { { "channel",
                               request.params.value(QStringLiteral("id")).toStdString() },
                             { "echo", request.json.at("content") } },
                           201)
                    .withHeader("x-ratelimit-reset-after", "7");
            });
        QNetworkAccessManager network;
        // The encoded slash must stay inside one path segment. Decoded before the path is split,
        // "a%2Fb" would become two segments and ":id" could not hold both; the route gets "a/b" as
        // its value.
        QNetworkRequest request(QUrl(
            QStringLiteral("https://%1/api/channels/a%2Fb/messages?x=1").arg(m_server->host())));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, QByteArrayLiteral(R"({"content":"你好"})"));
        admitPinned(reply, StandinServer::certificateSha256());
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->rawHeader("x-ratelimit-reset-after"), QByteArray("7"));
        const auto body = boost::json::parse(reply->readAll().toStdString());
        QCOMPARE(body.at("channel").as_string(), "a/b");
        QCOMPARE(QString::fromStdString(std::string(body.at("echo").as_string())),
                 QStringLiteral("你好"));

        // The log is searched by the path as it was sent, still encoded and without the query.
        const QList<StandinRequest> logged
            = m_server->requestsTo("POST", QStringLiteral("/api/channels/a%2Fb/messages"));
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().query.queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(logged.first().header("Content-Type"), QByteArray("application/json"));
        reply->deleteLater();
    }

    void unknownRouteIs404AndDroppedConnectionFails()
    {
        m_server->respond("GET", QStringLiteral("/api/drop"), StandinReply::dropped());
        QNetworkAccessManager network;
        QNetworkReply *missing = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api/nothing").arg(m_server->host()))));
        admitPinned(missing, StandinServer::certificateSha256());
        QTRY_VERIFY(missing->isFinished());
        QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

        QNetworkReply *dropped = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api/drop").arg(m_server->host()))));
        // Needed for the check to mean anything: without it the request would fail on the
        // certificate and look like a dropped connection.
        admitPinned(dropped, StandinServer::certificateSha256());
        QTRY_VERIFY(dropped->isFinished());
        QVERIFY(dropped->error() != QNetworkReply::NoError);
        // No status at all shows that the connection ended without an HTTP response, unlike the
        // 404 above, which is a complete answer.
        QVERIFY(!dropped->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        missing->deleteLater();
        dropped->deleteLater();
    }

    void webSocketExchangesTextFrames()
    {
        m_server->onWebSocketText([](QWebSocket *socket, const QString &text) {
            socket->sendTextMessage(QStringLiteral("echo:") + text);
        });
        QWebSocket client;
        // The same pin check as admitPinned(), written out because that takes a QNetworkReply and
        // a socket reports its certificate errors through its own signal.
        QObject::connect(
            &client, &QWebSocket::sslErrors, &client, [&client](const QList<QSslError> &errors) {
                const QByteArray digest
                    = QCryptographicHash::hash(client.sslConfiguration().peerCertificate().toDer(),
                                               QCryptographicHash::Sha256)
                          .toHex();
                if (digest == StandinServer::certificateSha256())
                    client.ignoreSslErrors(errors);
            });
        QSignalSpy received(&client, &QWebSocket::textMessageReceived);
        // A frame can be sent only once the connection is up, so the send waits for connected().
        // This handler and the spy are set before open() so as to miss nothing.
        QObject::connect(&client, &QWebSocket::connected, &client, [&client] {
            client.sendTextMessage(QStringLiteral(R"({"type":"Ping"})"));
        });
        client.open(QUrl(QStringLiteral("wss://%1/ws").arg(m_server->host())));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), QStringLiteral(R"(echo:{"type":"Ping"})"));
        QCOMPARE(m_server->receivedFrames(), QStringList { QStringLiteral(R"({"type":"Ping"})") });
        QCOMPARE(m_server->webSocketsOpened(), 1);
        // A WebSocket starts as an HTTP GET with an upgrade, so it appears in the request log as
        // well.
        QCOMPARE(m_server->requestsTo("GET", QStringLiteral("/ws")).size(), 1);

        client.close();
        // Closing takes an exchange with the server, so its counter is waited for rather than read
        // at once.
        QTRY_COMPARE(m_server->webSocketsClosed(), 1);
    }

private:
    std::unique_ptr<StandinServer> m_server;
};

// Runs with an event loop but no GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestStandinServer)
#include "tst_standin_server.moc"
