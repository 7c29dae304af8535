/*
 * Relays TCP bytes between clients and a server on a local port, and can hold a connection back on
 * purpose. Each accepted client takes the next scripted mode, or passes when none is left, and
 * pipe() then joins it to an upstream socket of its own. Stalled clients never get an upstream.
 */
#include "standin_gate.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace zuvo::testing {

StandinGate::StandinGate(quint16 upstreamPort, QObject *parent)
    : QObject(parent), m_upstreamPort(upstreamPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StandinGate::accept);
}

bool StandinGate::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString StandinGate::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void StandinGate::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_opened;
        // The gate becomes the owner, so sockets that are still open go away with it.
        client->setParent(this);
        const Mode mode = m_modes.isEmpty() ? Mode::pass : m_modes.takeFirst();
        if (mode == Mode::stall) {
            // Accepted but silent: the client waits for a handshake forever.
            client->setReadBufferSize(1);
            continue;
        }
        pipe(client, mode);
    }
}

void StandinGate::pipe(QTcpSocket *client, Mode mode)
{
    // As a child of the client, the upstream socket is deleted along with it.
    auto *upstream = new QTcpSocket(client);
    if (mode == Mode::stopReading) {
        // Small buffers fill quickly, so the client's upload stalls.
        client->setReadBufferSize(4096);
        client->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
    // The lambda is copied into two connections, so the byte count is shared between the copies.
    auto forwarded = std::make_shared<qint64>(0);
    auto forward = [this, client, upstream, mode, forwarded] {
        if (upstream->state() != QAbstractSocket::ConnectedState)
            return;
        qint64 allowed = client->bytesAvailable();
        // With a limit of 16384 and 16000 bytes already forwarded, 384 of 1000 waiting bytes pass.
        // After that nothing is read, the client's buffer fills and its upload stalls.
        if (mode == Mode::stopReading)
            allowed = qMin(allowed, m_readLimit - *forwarded);
        if (allowed <= 0)
            return;
        const QByteArray data = client->read(allowed);
        *forwarded += data.size();
        upstream->write(data);
    };
    connect(client, &QTcpSocket::readyRead, upstream, forward);
    // Bytes that arrive before the upstream is connected stay in the client's buffer; this call
    // forwards them, as readyRead is not repeated for old data.
    connect(upstream, &QTcpSocket::connected, upstream, forward);
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
}

} // namespace zuvo::testing
