/*
 * Runs the TLS front as a child process and checks it from outside, over real sockets on the
 * loopback address. The front's control port reaches the test through a file and goes on to the
 * environment before the first StandinServer is made. The forwarding tests then send one HTTPS
 * request through the helper exchange, while the control tests speak the line protocol directly to
 * that port. One front process serves all the tests, so a test that upset it would disturb the
 * later ones.
 */
#include "standin_server.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo::testing;

namespace {

QSslConfiguration trustingStandin()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(
        QSslCertificate::fromPath(QStringLiteral(":/standin/standin.crt")));
    return configuration;
}

// One HTTP/1.1 exchange over TLS; the answer's body, or what went wrong.
struct Exchange
{
    QByteArray status;
    QByteArray body;
    QSslCertificate peer;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
};

// Never fails by itself: a refused, dropped or timed-out exchange comes back with an empty status,
// and the caller tells the cases apart by error.
Exchange exchange(quint16 port, const QByteArray &method, const QByteArray &path,
                  const QByteArray &body = {})
{
    Exchange result;
    QSslSocket socket;
    socket.setSslConfiguration(trustingStandin());
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Written before the handshake: the front must hold it until the
    // stand-in's side is connected.
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The stand-in answers from this thread: waiting spins its event loop.
    QByteArray received;
    // -1 means not seen yet. An answer without Content-Length leaves length at -1, so the wait
    // then ends as soon as the head is complete.
    qsizetype headEnd = -1;
    qsizetype length = -1;
    bool closed = false;
    QObject::connect(&socket, &QSslSocket::disconnected, [&closed] { closed = true; });
    const bool done = QTest::qWaitFor(
        [&] {
            // Reading comes before the look at closed, so bytes that arrived together with the
            // closing still count.
            received += socket.readAll();
            if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
                for (const QByteArray &line : received.left(headEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
            }
            // The 4 is the blank line's "\r\n\r\n": with headEnd 40 and length 5, the answer is
            // complete at 49 bytes.
            return closed || (headEnd >= 0 && received.size() - headEnd - 4 >= length);
        },
        20000);
    Q_UNUSED(done); // a time-out shows as an empty answer
    result.peer = socket.peerCertificate();
    result.error = socket.error();
    if (headEnd >= 0) {
        result.status = received.left(received.indexOf("\r\n"));
        result.body = received.mid(headEnd + 4);
    }
    return result;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(41);
    for (char &byte : bytes)
        byte = char(generator.generate() & 0xff);
    return bytes;
}

} // namespace

// The TLS front that serves the stand-in's TLS under Wine, run here
// natively with the stand-in in plain TCP behind it.
class TestTlsFront : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_front.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_front.start(QStringLiteral(ZUVO_TLS_FRONT_PROGRAM),
                      { QStringLiteral("--port-file"), portFile });
        QVERIFY(m_front.waitForStarted());
        // The front starts asynchronously; its port can be read only once this file exists.
        QTRY_VERIFY(QFile::exists(portFile));
        QFile file(portFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_controlPort = file.readAll().trimmed();
        qputenv("ZUVO_STANDIN_TLS_FRONT", m_controlPort);
    }

    void cleanupTestCase()
    {
        qunsetenv("ZUVO_STANDIN_TLS_FRONT");
        m_front.kill();
        // Waiting lets the process end before the members are destroyed, as a QProcess should not
        // be destroyed while running.
        m_front.waitForFinished();
    }

    void forwardsLargeBodiesBothWaysByteForByte()
    {
        StandinServer server;
        QVERIFY(server.start());
        server.route("POST", QStringLiteral("/echo"), [](const StandinRequest &request) {
            return StandinReply::raw(request.body, "application/octet-stream");
        });
        // 3145745 bytes, an odd number, so the last piece is a partial one for any even buffer
        // size.
        const QByteArray body = randomBytes(3 * 1024 * 1024 + 17);

        const Exchange result = exchange(server.port(), "POST", "/echo", body);

        QCOMPARE(result.status, QByteArray("HTTP/1.1 200 OK"));
        QCOMPARE(result.body.size(), body.size());
        QVERIFY(result.body == body);
        // The front shows the certificate the tests pin and trust.
        QCOMPARE(QCryptographicHash::hash(result.peer.toDer(), QCryptographicHash::Sha256).toHex(),
                 StandinServer::certificateSha256());
        QCOMPARE(server.requestsTo("POST", QStringLiteral("/echo")).size(), 1);
    }

    void droppedAnswerEndsTheClientsConnection()
    {
        StandinServer server;
        QVERIFY(server.start());
        server.respond("GET", QStringLiteral("/drop"), StandinReply::dropped());

        const Exchange result = exchange(server.port(), "GET", "/drop");

        QVERIFY(result.status.isEmpty());
        // This error separates a closed connection from a time-out, which would also leave the
        // status empty.
        QCOMPARE(result.error, QAbstractSocket::RemoteHostClosedError);
    }

    void goneServerRefusesConnections()
    {
        // Declared outside the block, since the port must outlive the server that is destroyed at
        // its end.
        quint16 port = 0;
        {
            StandinServer server;
            QVERIFY(server.start());
            port = server.port();
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!socket.waitForConnected(5000));
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // 0 and 65536 lie just outside the valid ports 1 to 65535. The last row sends two lines, and
    // only the answer to the second has to be an error.
    void controlRefusesWhatIsNotARequest_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("port zero") << QByteArray("listen 0\n");
        QTest::newRow("port too large") << QByteArray("listen 65536\n");
        QTest::newRow("not a number") << QByteArray("listen 80a\n");
        QTest::newRow("unknown") << QByteArray("forward 80\n");
        QTest::newRow("second listener") << QByteArray("listen 1\nlisten 2\n");
    }

    void controlRefusesWhatIsNotARequest()
    {
        QFETCH(QByteArray, request);
        QTcpSocket control;
        control.connectToHost(QHostAddress::LocalHost, m_controlPort.toUShort());
        QVERIFY(control.waitForConnected(5000));
        control.write(request);
        QByteArray answers;
        // One answer line is awaited per request line; a time-out or a closed connection also ends
        // the loop, and the check below then judges what came.
        while (answers.count('\n') < request.count('\n') && control.waitForReadyRead(5000))
            answers += control.readAll();
        QVERIFY2(answers.endsWith("error\n"), answers.constData());
    }

    void controlEndsOverlongLines()
    {
        QTcpSocket control;
        control.connectToHost(QHostAddress::LocalHost, m_controlPort.toUShort());
        QVERIFY(control.waitForConnected(5000));
        // No newline is sent, so the front has to give up on the length alone.
        control.write(QByteArray(4096, 'x'));
        QVERIFY(control.waitForDisconnected(5000));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_front;
    QByteArray m_controlPort;
};

// Supplies the event loop that the sockets and the process need, without a display.
QTEST_GUILESS_MAIN(TestTlsFront)
#include "tst_tls_front.moc"
