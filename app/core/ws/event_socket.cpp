#include "core/ws/event_socket.h"

#include "core/net/certificate_pin.h"

#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <utility>

namespace zuvo {

namespace {

// A socket that does not finish its closing handshake in this time is
// aborted.
constexpr std::chrono::milliseconds kCloseGrace { 5'000 };

} // namespace

EventSocket::EventSocket(QByteArray pinnedSha256, quint64 maxMessageBytes)
    : m_pinnedSha256(std::move(pinnedSha256)), m_maxMessageBytes(maxMessageBytes)
{ }

void EventSocket::open(const QUrl &url)
{
    // Made here, so that it and its TLS socket belong to this thread.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingFrameSize(m_maxMessageBytes);
    m_socket->setMaxAllowedIncomingMessageSize(m_maxMessageBytes);
    admitPinnedCertificate(m_socket, m_pinnedSha256);
    connect(m_socket, &QWebSocket::connected, this, &EventSocket::opened);
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        // Converted once, here: the link parses these bytes and the Ready
        // cache keeps them.
        emit message(text.toUtf8(), false);
    });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray &bytes) { emit message(bytes, true); });
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { emit failed(m_socket->errorString()); });
    // Qt reports a refused connection as closed first and as an error right
    // after; passing the close on a turn later lets the error name the cause.
    connect(m_socket, &QWebSocket::disconnected, this, &EventSocket::closed, Qt::QueuedConnection);
    m_socket->open(url);
}

void EventSocket::sendText(const QByteArray &utf8)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendTextMessage(QString::fromUtf8(utf8));
}

void EventSocket::closeAndDelete()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        // Nothing to hand-shake yet.
        if (m_socket)
            m_socket->abort();
        deleteLater();
        return;
    }
    // Whatever still arrives is read by nobody.
    disconnect(m_socket, nullptr, this, nullptr);
    connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
    QTimer::singleShot(kCloseGrace, this, [this] {
        m_socket->abort();
        deleteLater();
    });
    m_socket->close();
}

} // namespace zuvo
