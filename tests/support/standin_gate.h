#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace zuvo::testing {

// A TCP front for the stand-in server on 127.0.0.1 that decides, connection
// by connection, how far a client gets: all the way through, nowhere (the
// TLS handshake never starts, so the client sees a connect time-out), or
// through the handshake but then no longer reading what the client sends
// (a send time-out). The stand-in's certificate is valid for any port on
// 127.0.0.1, so clients point at the gate instead of the server.
class StandinGate : public QObject
{
    Q_OBJECT
public:
    enum class Mode { pass, stall, stopReading };

    explicit StandinGate(quint16 upstreamPort, QObject *parent = nullptr);

    bool start();
    QString host() const; // "127.0.0.1:PORT"

    // How the next connections behave, in order; later ones pass.
    void setModes(QList<Mode> modes) { m_modes = std::move(modes); }
    // In stopReading mode: how many bytes of the client still pass.
    void setReadLimit(qint64 bytes) { m_readLimit = bytes; }

    int connectionsOpened() const { return m_opened; }

private:
    void accept();
    void pipe(QTcpSocket *client, Mode mode);

    QTcpServer m_server;
    quint16 m_upstreamPort;
    QList<Mode> m_modes;
    qint64 m_readLimit = 16 * 1024;
    int m_opened = 0;
};

} // namespace zuvo::testing
