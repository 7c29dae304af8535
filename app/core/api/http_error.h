#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <boost/json/value.hpp>
#include <exception>
#include <optional>
#include <string>

namespace zuvo {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// An answer of the server: its status, its headers and its body decoded as
// JSON when the content type says JSON (null for an empty JSON answer);
// any other body is kept as a JSON string holding its text.
struct HttpResponse
{
    int statusCode = 0;
    boost::json::value data;
    HttpHeaders headers;

    // The value of a header (name in any letter case), or none.
    std::optional<QString> header(QByteArrayView name) const;
};

// The order is the one screens and texts rely on; keep it.
enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an answer with a status outside 200–299
    cancelled,
    connectionError,
    other,
};

const char *httpErrorKindName(HttpErrorKind kind);

// The error every network operation raises. It names the request (method,
// the path the operation passed, the address it resolved to) and carries the
// answer when one came. It never holds request headers or bodies, so it can
// be logged without leaking the session token or sign-in secrets.
class HttpError : public std::exception
{
public:
    HttpError(HttpErrorKind kind, QByteArray method, QString path, QUrl url,
              std::optional<HttpResponse> response = std::nullopt, QString message = {});

    HttpErrorKind kind() const { return m_kind; }
    const QByteArray &method() const { return m_method; }
    const QString &path() const { return m_path; }
    const QUrl &url() const { return m_url; }

    const std::optional<HttpResponse> &response() const { return m_response; }
    std::optional<int> statusCode() const;
    // The decoded answer body; null when there was no answer.
    const boost::json::value &body() const;
    std::optional<QString> header(QByteArrayView name) const;
    std::optional<QString> retryAfter() const { return header("retry-after"); }
    std::optional<QString> rateLimitResetAfter() const { return header("x-ratelimit-reset-after"); }

    // Optional; empty when the error has no message of its own.
    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    HttpErrorKind m_kind;
    QByteArray m_method;
    QString m_path;
    QUrl m_url;
    std::optional<HttpResponse> m_response;
    QString m_message;
    std::string m_what;
};

} // namespace zuvo
