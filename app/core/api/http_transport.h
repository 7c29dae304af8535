#pragma once

#include "core/api/http_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <chrono>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace zuvo {

// Qt knows one inactivity time-out per request; the client needs three.
// A zero duration means no limit.
//  - connect: until the connection (and its TLS handshake) is up;
//  - send:    from then until the request, body included, has gone out;
//  - receive: from then until the answer starts, and again between any two
//             pieces of it.
struct HttpTimeouts
{
    std::chrono::milliseconds connect { 0 };
    std::chrono::milliseconds send { 0 };
    std::chrono::milliseconds receive { 0 };
};

// Answers longer than this fail instead of filling memory: the biggest
// answer expected (a large space's member list) with room to spare.
inline constexpr qint64 defaultMaxAnswerBytes = qint64(64) * 1024 * 1024;

// What goes out after the headers: bytes (possibly none) or a multipart form.
// A request other than GET or HEAD goes out once: when its connection closes
// before the answer it fails as a connection error instead of being sent
// again. Bytes are sent that way here; a form does so only when the devices
// of its parts refuse to rewind (OneShotBody).
struct TransportBody
{
    QByteArray bytes;
    std::shared_ptr<QHttpMultiPart> multipart;
};

// A complete answer, whatever its status.
struct TransportAnswer
{
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray contentType;
    QByteArray body;
};

// Either an answer or the kind of failure that prevented one.
struct TransportResult
{
    std::optional<TransportAnswer> answer;
    HttpErrorKind failure = HttpErrorKind::other; // meaningful only without an answer
    QString message;
};

// The one place that turns a QNetworkReply into the client's error kinds:
// starts the request without following redirects, arms the connect, send and
// receive timers from the reply's progress signals, aborts when one runs out
// and applies the pinned-certificate rule when a digest is given. An answer
// longer than `maxAnswerBytes` is aborted as soon as that shows.
class HttpTransport
{
public:
    static QCoro::Task<TransportResult> perform(QNetworkAccessManager *network,
                                                QNetworkRequest request, QByteArray method,
                                                TransportBody body, HttpTimeouts timeouts,
                                                QByteArray pinnedSha256, qint64 maxAnswerBytes);
};

} // namespace zuvo
