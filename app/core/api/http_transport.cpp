#include "core/api/http_transport.h"

#include "core/net/certificate_pin.h"
#include "core/net/one_shot_body.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <coroutine>

namespace zuvo {

namespace {

// Follows one reply through its phases. Each phase has its own limit; when it
// runs out the reply is aborted and the phase names the error kind.
class ReplyWatch : public QObject
{
public:
    // `silentSend`: the request goes out with an empty body device, and Qt
    // then reports neither the request nor its progress being sent.
    ReplyWatch(QNetworkReply *reply, HttpTimeouts timeouts, bool hasBody, bool silentSend,
               qint64 maxAnswerBytes)
        : m_reply(reply),
          m_timeouts(timeouts),
          m_maxAnswerBytes(maxAnswerBytes),
          m_silentSend(silentSend)
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        // Never before the limit: a coarse timer may fire 5 % early.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ReplyWatch::timedOut);

        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            m_newConnection = true;
            if (m_silentSend && m_phase == Phase::connecting)
                armRest(m_timeouts.connect);
        });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            leave(Phase::connecting);
            // The head alone goes out as soon as the connection is up.
            if (m_silentSend)
                leave(Phase::sending);
        });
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
            if (m_silentSend)
                arm(std::min(limitOrMax(m_timeouts.connect), limitOrMax(m_timeouts.receive)));
            else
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
        if (limit.count() > 0 && limit != std::chrono::milliseconds::max())
            m_timer.start(limit);
        else
            m_timer.stop();
    }

    static std::chrono::milliseconds limitOrMax(std::chrono::milliseconds limit)
    {
        return limit.count() > 0 ? limit : std::chrono::milliseconds::max();
    }

    // Arms what is left of a limit counted from the start; false when
    // nothing is left. No limit keeps the timer stopped.
    bool armRest(std::chrono::milliseconds limit)
    {
        if (limit.count() <= 0) {
            m_timer.stop();
            return true;
        }
        const std::chrono::milliseconds rest = limit - std::chrono::milliseconds(m_clock.elapsed());
        if (rest.count() <= 0)
            return false;
        m_timer.start(rest);
        return true;
    }

    void timedOut()
    {
        if (m_silentSend && m_phase == Phase::connecting) {
            if (m_newConnection) {
                if (armRest(m_timeouts.connect))
                    return;
            } else {
                // A connection already open says nothing: the head went out
                // at once, and what runs is the wait for the answer.
                m_phase = Phase::receiving;
                if (armRest(m_timeouts.receive))
                    return;
            }
        }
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
    QElapsedTimer m_clock;
    bool m_silentSend;
    bool m_newConnection = false;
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
    // A request that must not go out twice lost its connection before the
    // answer; to the caller that is no answer like any other.
    case QNetworkReply::ContentReSendError:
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

// Qt sends a request again when its connection closes before the answer;
// only a request that changes nothing may go out twice.
bool mayBeResent(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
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

    const bool hasBody = body.multipart || !body.bytes.isEmpty();
    const bool once = !body.multipart && !mayBeResent(method);
    QNetworkReply *started = nullptr;
    if (body.multipart) {
        started = network->sendCustomRequest(request, method, body.multipart.get());
    } else if (once) {
        // Even an empty body: the device is what stops Qt from sending the
        // request again when the connection closes before the answer.
        auto *device = new OneShotBody(body.bytes);
        started = network->sendCustomRequest(request, method, device);
        device->setParent(started);
    } else if (hasBody) {
        started = network->sendCustomRequest(request, method, body.bytes);
    } else {
        // Without a body no upload device is made, so Qt writes the head alone.
        started = network->sendCustomRequest(request, method);
    }
    if (body.multipart) {
        // The form must outlive the reply, which may read it until it is gone.
        QObject::connect(started, &QObject::destroyed, [form = body.multipart] {});
    }
    if (!pinnedSha256.isEmpty())
        admitPinnedCertificate(started, pinnedSha256);

    QPointer<QNetworkAccessManager> manager(network);
    ReplyWatch watch(started, timeouts, hasBody, once && !hasBody, maxAnswerBytes);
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
        result.message = reply->error() == QNetworkReply::ContentReSendError
            ? QStringLiteral("the connection closed before an answer; the request was not "
                             "sent again")
            : reply->errorString();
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
