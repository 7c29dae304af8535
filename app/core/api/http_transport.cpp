#include "core/api/http_transport.h"

#include "core/net/certificate_pin.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <coroutine>

namespace zuvo {

namespace {

// Follows one reply through its phases. Each phase has its own limit; when it
// runs out the reply is aborted and the phase names the error kind.
class ReplyWatch : public QObject
{
public:
    ReplyWatch(QNetworkReply *reply, HttpTimeouts timeouts, bool hasBody, qint64 maxAnswerBytes)
        : m_reply(reply), m_timeouts(timeouts), m_maxAnswerBytes(maxAnswerBytes)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ReplyWatch::timedOut);

        connect(reply, &QNetworkReply::encrypted, this, [this] { leave(Phase::connecting); });
        // Qt announces the request once its head is written (with the first
        // piece of a body, if any); a body is out when all of it is written.
        connect(reply, &QNetworkReply::requestSent, this,
                [this, hasBody] { leave(hasBody ? Phase::connecting : Phase::sending); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (sent > 0)
                leave(Phase::connecting);
            if (sent == total)
                leave(Phase::sending);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatch::received);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::received);
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) {
                    ReplyWatch::received();
                    if (received > m_maxAnswerBytes || total > m_maxAnswerBytes)
                        tooLong();
                });
        connect(reply, &QNetworkReply::sslErrors, this, [this] { m_sslErrorsSeen = true; });
        connect(reply, &QNetworkReply::finished, this, &ReplyWatch::finish);
        // The manager deletes its replies when it goes; the request then ends
        // as cancelled instead of never.
        connect(reply, &QObject::destroyed, this, &ReplyWatch::finish);

        enter(Phase::connecting);
    }

    bool isDone() const { return m_done; }
    void setWaiter(std::coroutine_handle<> waiter) { m_waiter = waiter; }

    QNetworkReply *reply() const { return m_reply; }
    std::optional<HttpErrorKind> timeout() const { return m_timeout; }
    bool answerTooLong() const { return m_answerTooLong; }
    bool sslErrorsSeen() const { return m_sslErrorsSeen; }

private:
    enum class Phase { connecting, sending, receiving, done };

    void enter(Phase phase)
    {
        m_phase = phase;
        switch (phase) {
        case Phase::connecting:
            arm(m_timeouts.connect);
            break;
        case Phase::sending:
            arm(m_timeouts.send);
            break;
        case Phase::receiving:
            arm(m_timeouts.receive);
            break;
        case Phase::done:
            m_timer.stop();
            break;
        }
    }

    // Moves on when the reply shows it is past `phase`; a reused connection
    // skips the handshake, so later signals also end earlier phases.
    void leave(Phase phase)
    {
        if (m_phase > phase)
            return;
        enter(phase == Phase::connecting ? Phase::sending : Phase::receiving);
    }

    void received()
    {
        if (m_phase < Phase::receiving)
            enter(Phase::receiving);
        else if (m_phase == Phase::receiving)
            arm(m_timeouts.receive); // limit between pieces of the answer
    }

    void arm(std::chrono::milliseconds limit)
    {
        if (limit.count() > 0)
            m_timer.start(limit);
        else
            m_timer.stop();
    }

    void timedOut()
    {
        switch (m_phase) {
        case Phase::connecting:
            m_timeout = HttpErrorKind::connectionTimeout;
            break;
        case Phase::sending:
            m_timeout = HttpErrorKind::sendTimeout;
            break;
        case Phase::receiving:
            m_timeout = HttpErrorKind::receiveTimeout;
            break;
        case Phase::done:
            return;
        }
        if (m_reply)
            m_reply->abort();
    }

    void tooLong()
    {
        if (m_answerTooLong || m_done)
            return;
        m_answerTooLong = true;
        if (m_reply)
            m_reply->abort();
    }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        enter(Phase::done);
        if (m_waiter) {
            // Resumed from the event loop, never from inside the reply's
            // signal or its destructor.
            QTimer::singleShot(0, [waiter = m_waiter] { waiter.resume(); });
        }
    }

    QPointer<QNetworkReply> m_reply;
    HttpTimeouts m_timeouts;
    qint64 m_maxAnswerBytes;
    QTimer m_timer;
    Phase m_phase = Phase::connecting;
    std::optional<HttpErrorKind> m_timeout;
    bool m_sslErrorsSeen = false;
    bool m_answerTooLong = false;
    bool m_done = false;
    std::coroutine_handle<> m_waiter;
};

struct ReplyFinished
{
    ReplyWatch *watch;
    bool await_ready() const noexcept { return watch->isDone(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { watch->setWaiter(waiter); }
    void await_resume() const noexcept { }
};

// Failures of the transport itself. Any other error comes with an HTTP status
// (Qt names 4xx and 5xx answers as errors too) and is judged by that status.
std::optional<HttpErrorKind> transportFailure(QNetworkReply::NetworkError error, bool sslErrorsSeen)
{
    switch (error) {
    case QNetworkReply::NoError:
        return std::nullopt;
    case QNetworkReply::OperationCanceledError:
        return HttpErrorKind::cancelled;
    case QNetworkReply::TimeoutError:
        return HttpErrorKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return sslErrorsSeen ? HttpErrorKind::badCertificate : HttpErrorKind::connectionError;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return HttpErrorKind::connectionError;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
        return HttpErrorKind::other;
    default:
        return std::nullopt;
    }
}

QString timeoutMessage(HttpErrorKind kind, const HttpTimeouts &timeouts)
{
    std::chrono::milliseconds limit = timeouts.receive;
    if (kind == HttpErrorKind::connectionTimeout)
        limit = timeouts.connect;
    else if (kind == HttpErrorKind::sendTimeout)
        limit = timeouts.send;
    return QStringLiteral("%1 after %2 ms")
        .arg(QLatin1String(httpErrorKindName(kind)))
        .arg(limit.count());
}

} // namespace

QCoro::Task<TransportResult> HttpTransport::perform(QNetworkAccessManager *network,
                                                    QNetworkRequest request, QByteArray method,
                                                    TransportBody body, HttpTimeouts timeouts,
                                                    QByteArray pinnedSha256, qint64 maxAnswerBytes)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The phase signals above are those of HTTP/1.1 connections.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // Without a body no upload device is made, so Qt writes the head alone.
    const bool hasBody = body.multipart || !body.bytes.isEmpty();
    QNetworkReply *started = body.multipart
        ? network->sendCustomRequest(request, method, body.multipart.get())
        : hasBody ? network->sendCustomRequest(request, method, body.bytes)
                  : network->sendCustomRequest(request, method);
    if (body.multipart) {
        // The form must outlive the reply, which may read it until it is gone.
        QObject::connect(started, &QObject::destroyed, [form = body.multipart] {});
    }
    if (!pinnedSha256.isEmpty())
        admitPinnedCertificate(started, pinnedSha256);

    QPointer<QNetworkAccessManager> manager(network);
    ReplyWatch watch(started, timeouts, hasBody, maxAnswerBytes);
    co_await ReplyFinished { &watch };

    TransportResult result;
    QNetworkReply *reply = watch.reply();
    if (!reply) {
        result.failure = HttpErrorKind::cancelled;
        result.message = QStringLiteral("the connection was closed by the client");
        co_return result;
    }
    reply->deleteLater();

    if (const auto kind = watch.timeout()) {
        // Aborting the reply leaves its half-open connection in the manager,
        // where the next request to the host would wait on it.
        if (*kind == HttpErrorKind::connectionTimeout && manager)
            manager->clearConnectionCache();
        result.failure = *kind;
        result.message = timeoutMessage(*kind, timeouts);
        co_return result;
    }
    if (watch.answerTooLong()) {
        result.failure = HttpErrorKind::other;
        result.message = QStringLiteral("the answer is longer than %1 bytes").arg(maxAnswerBytes);
        co_return result;
    }
    if (const auto kind = transportFailure(reply->error(), watch.sslErrorsSeen())) {
        result.failure = *kind;
        result.message = reply->errorString();
        co_return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        result.failure = HttpErrorKind::other;
        result.message = reply->errorString();
        co_return result;
    }
    TransportAnswer answer;
    answer.statusCode = status.toInt();
    answer.headers = reply->rawHeaderPairs();
    answer.contentType = reply->rawHeader("content-type");
    answer.body = reply->readAll();
    result.answer = std::move(answer);
    co_return result;
}

} // namespace zuvo
