/*
 * Checks that a pinned SHA-256 digest decides whether a TLS connection to the test server is
 * accepted, for HTTP replies and for web sockets. One server, started before the first test,
 * serves them all, and each connection gets its pin before the event loop starts its handshake.
 */
#include "core/net/certificate_pin.h"
#include "standin_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using zuvo::testing::StandinServer;

class TestCertificatePin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.respond("GET", QStringLiteral("/api"),
                         zuvo::testing::StandinReply::json({ { "ok", true } }));
    }

    void requestAdmittedOnlyByMatchingDigest_data()
    {
        QTest::addColumn<QByteArray>("pin");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("matching") << StandinServer::certificateSha256() << true;
        // Hex digits compare without regard to case.
        QTest::newRow("matching, upper case")
            << StandinServer::certificateSha256().toUpper() << true;
        // 64 hex digits are the length of a real SHA-256 digest, so this pin is refused for its
        // value and not for its size.
        QTest::newRow("other digest") << QByteArray(64, 'a') << false;
        QTest::newRow("no pin") << QByteArray() << false;
    }

    void requestAdmittedOnlyByMatchingDigest()
    {
        QFETCH(QByteArray, pin);
        QFETCH(bool, admitted);
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("https://%1/api").arg(m_server.host()))));
        zuvo::admitPinnedCertificate(reply, pin);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error() == QNetworkReply::NoError, admitted);
        // The refusal must come from the handshake; another error, such as a refused connection,
        // would prove nothing about the pin.
        if (!admitted)
            QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        delete reply;
    }

    void webSocketAdmittedByDigest()
    {
        QWebSocket socket;
        // The pin is attached before open(), so it is there before the handshake begins.
        zuvo::admitPinnedCertificate(&socket, StandinServer::certificateSha256());
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(QUrl(QStringLiteral("wss://%1/ws").arg(m_server.host())));
        QTRY_COMPARE(connected.size(), 1);
    }

private:
    StandinServer m_server;
};

QTEST_GUILESS_MAIN(TestCertificatePin)
#include "tst_certificate_pin.moc"
