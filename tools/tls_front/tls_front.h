#pragma once

#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class QSslSocket;
class QTcpSocket;

// Serves TLS for stand-in servers that listen in plain TCP on 127.0.0.1:
// Schannel under Wine cannot act as a TLS server, so the test programs run
// there ask this native program to terminate TLS in front of them. Each
// control connection opens one listener and holds it:
//   "listen PORT\n"  ->  "ok TLS_PORT\n"   a TLS listener on 127.0.0.1 whose
//                                          connections are forwarded byte for
//                                          byte to 127.0.0.1:PORT
//   "close\n"        ->  "closed\n"        no new connections from now on
// The listener also closes when the control connection ends; forwarded
// connections end with either of their sides.
class TlsFront : public QObject
{
    Q_OBJECT
public:
    TlsFront(QSslCertificate certificate, QSslKey key, QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const { return m_control.serverPort(); }

private:
    void acceptControl();
    void command(QTcpSocket *control, const QByteArray &line);
    static void forward(QSslSocket *client, quint16 upstreamPort);

    QTcpServer m_control;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
