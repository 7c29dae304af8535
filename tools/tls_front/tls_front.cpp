/*
 * Reads text commands from control connections and opens a TLS listener for an accepted listen
 * command. Parentage carries the lifetimes: a listener is a child of its control socket, so
 * findChild is the only record of it and it goes when the socket does. An incoming TLS connection
 * is detached from its listener and paired with a plain TCP socket, and the pair then relays and
 * cleans up through its own signals.
 */
#include "tls_front.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// A control line longer than this is not one of ours.
constexpr qsizetype maxLineLength = 64;

} // namespace

TlsFront::TlsFront(QSslCertificate certificate, QSslKey key, QObject *parent)
    : QObject(parent), m_certificate(std::move(certificate)), m_key(std::move(key))
{
    connect(&m_control, &QTcpServer::newConnection, this, &TlsFront::acceptControl);
}

bool TlsFront::listen(quint16 port)
{
    return m_control.listen(QHostAddress::LocalHost, port);
}

void TlsFront::acceptControl()
{
    while (QTcpSocket *control = m_control.nextPendingConnection()) {
        control->setParent(this);
        // The limit plus one leaves room for the newline: 64 + 1 = 65. Bytes left after the loop
        // have no newline yet, so a 65th one drops the connection.
        connect(control, &QTcpSocket::readyRead, control, [this, control] {
            while (control->canReadLine())
                command(control, control->readLine(maxLineLength + 1).trimmed());
            if (control->bytesAvailable() > maxLineLength)
                control->abort();
        });
        connect(control, &QTcpSocket::disconnected, control, &QObject::deleteLater);
    }
}

void TlsFront::command(QTcpSocket *control, const QByteArray &line)
{
    // The control connection's listener, if it opened one.
    auto *listener = control->findChild<QSslServer *>();
    // Answered the same without a listener. A closed listener remains a child, so a later listen
    // on this connection gets an error.
    if (line == "close") {
        if (listener)
            listener->close();
        control->write("closed\n");
        return;
    }
    bool valid = false;
    // "listen 70000" parses as a uint but is refused by the range check; the quint16 cast below
    // would turn it into 4464.
    const uint upstreamPort = line.startsWith("listen ") ? line.mid(7).toUInt(&valid) : 0;
    if (!valid || upstreamPort == 0 || upstreamPort > 65535 || listener) {
        control->write("error\n");
        return;
    }
    listener = new QSslServer(control);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(m_key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    listener->setSslConfiguration(configuration);
    connect(listener, &QTcpServer::pendingConnectionAvailable, listener, [listener, upstreamPort] {
        while (QTcpSocket *client = listener->nextPendingConnection())
            forward(static_cast<QSslSocket *>(client), quint16(upstreamPort));
    });
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        // Left as a child, it would make findChild refuse a retry on this connection.
        delete listener;
        control->write("error\n");
        return;
    }
    control->write("ok " + QByteArray::number(listener->serverPort()) + '\n');
}

void TlsFront::forward(QSslSocket *client, quint16 upstreamPort)
{
    // The pair outlives its listener: a stand-in that stops listening still
    // finishes the answers it has begun. It goes once both sides are closed.
    client->setParent(nullptr);
    auto *upstream = new QTcpSocket;
    // Both sides call this as they close, and only the call that finds both unconnected deletes
    // the pair. deleteLater is needed because it runs inside the sockets' own signals.
    auto closeWhenDone = [client, upstream] {
        if (client->state() == QAbstractSocket::UnconnectedState
            && upstream->state() == QAbstractSocket::UnconnectedState) {
            client->deleteLater();
            upstream->deleteLater();
        }
    };
    // Bytes that arrive before upstream connects stay in the client's buffer; the connected signal
    // runs this again to send them.
    auto toUpstream = [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    };
    connect(client, &QSslSocket::readyRead, upstream, toUpstream);
    connect(upstream, &QTcpSocket::connected, upstream, toUpstream);
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    // What one side wrote before it closed still reaches the other.
    connect(upstream, &QTcpSocket::disconnected, client, [client, upstream, closeWhenDone] {
        client->write(upstream->readAll());
        // disconnectFromHost sends pending writes before it closes, which abort would discard.
        client->disconnectFromHost();
        closeWhenDone();
    });
    connect(client, &QSslSocket::disconnected, upstream, [upstream, toUpstream, closeWhenDone] {
        toUpstream();
        upstream->disconnectFromHost();
        closeWhenDone();
    });
    // The stand-in is gone (refused): the client sees its connection close.
    connect(upstream, &QTcpSocket::errorOccurred, client,
            [client, upstream, closeWhenDone](QAbstractSocket::SocketError) {
                // A refused connection never emits disconnected, so the client is closed here. On
                // errors while still connected, the disconnected handler does it.
                if (upstream->state() == QAbstractSocket::UnconnectedState)
                    client->disconnectFromHost();
                closeWhenDone();
            });
    upstream->connectToHost(QHostAddress::LocalHost, upstreamPort);
}
