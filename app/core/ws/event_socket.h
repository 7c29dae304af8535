#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QWebSocket;

namespace zuvo {

// One WebSocket of the event link, living on the link's socket thread: TLS,
// reassembling a message of tens of megabytes and the closing handshake
// happen there, never on the thread that shows the session. It only moves
// bytes; its signals are read on the link's own thread.
class EventSocket : public QObject
{
    Q_OBJECT

public:
    // The certificate is admitted by the pinned digest when normal
    // verification fails; a longer message than `maxMessageBytes` closes the
    // socket.
    EventSocket(QByteArray pinnedSha256, quint64 maxMessageBytes);

    // The members below run on the socket's own thread.
    void open(const QUrl &url);
    // Writes one text message; nothing unless open.
    void sendText(const QByteArray &utf8);
    // Closes with the closing handshake, aborts when that takes too long,
    // and deletes the socket and itself when done.
    void closeAndDelete();

signals:
    void opened();
    // A text message as UTF-8, or a binary message as sent.
    void message(const QByteArray &bytes, bool binary);
    void failed(const QString &errorText);
    // After any failed() that Qt reports together with the closing.
    void closed();

private:
    const QByteArray m_pinnedSha256;
    const quint64 m_maxMessageBytes;
    QWebSocket *m_socket = nullptr;
};

} // namespace zuvo
