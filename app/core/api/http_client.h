#pragma once

#include "core/api/http_error.h"
#include "core/api/http_transport.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace zuvo {

// Query items in order; a key may repeat.
using HttpQuery = QList<QPair<QString, QString>>;

// Bytes sent as they are, with their content type.
struct HttpRawBody
{
    QByteArray bytes;
    QByteArray contentType;
};

// No body, a JSON value (sent as "application/json"), raw bytes, or a
// multipart form (uploads).
using HttpBody = std::variant<std::monostate, boost::json::value, HttpRawBody,
                              std::shared_ptr<QHttpMultiPart>>;

// Per-request options. Unset time-outs take the client's own.
struct HttpOptions
{
    HttpHeaders headers;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;

    HttpOptions &withHeader(QByteArray name, QByteArray value)
    {
        headers.append({ std::move(name), std::move(value) });
        return *this;
    }
    // All three limits of a service that has its own.
    HttpOptions &withTimeouts(const HttpTimeouts &timeouts)
    {
        connectTimeout = timeouts.connect;
        sendTimeout = timeouts.send;
        receiveTimeout = timeouts.receive;
        return *this;
    }
    // The value of a header set here (name in any letter case), or none.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

struct HttpRequest
{
    QByteArray method;
    QString path; // as the operation passed it: relative to the base address, or absolute
    HttpQuery query;
    HttpBody body;
    HttpOptions options;
};

// Percent-encodes outside text (an id, a code, a name) as ONE path segment,
// so that "/", "?" or "#" in it can never change which path is asked. A
// segment that is "." or ".." is refused by the client before sending.
QString pathSegment(QStringView text);

// One HTTP connection setting: a base address for relative paths, default
// time-outs, the pinned-certificate rule when a digest is given, and two
// optional interceptors. Only statuses 200–299 succeed; every failure throws
// HttpError. Answers are decoded as JSON only when their content type says so.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString baseUrl; // e.g. "https://host/api"; empty when only absolute addresses are used
        HttpTimeouts timeouts;
        QByteArray pinnedSha256; // empty: the platform's verification alone decides
        qint64 maxAnswerBytes = defaultMaxAnswerBytes; // a longer answer fails
    };

    // Runs before each request goes out and may change its options.
    using RequestInterceptor = std::function<void(HttpRequest &request, const QUrl &url)>;
    // Runs for each failure before it is thrown; it cannot change the error.
    using ErrorInterceptor
        = std::function<void(const HttpRequest &request, const HttpError &error)>;

    explicit HttpClient(Settings settings, QObject *parent = nullptr);
    ~HttpClient() override;

    const Settings &settings() const { return m_settings; }
    void setRequestInterceptor(RequestInterceptor interceptor)
    {
        m_requestInterceptor = std::move(interceptor);
    }
    void setErrorInterceptor(ErrorInterceptor interceptor)
    {
        m_errorInterceptor = std::move(interceptor);
    }

    // The address a path resolves to (without the query).
    QUrl resolve(const QString &path) const;

    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(QString path, HttpOptions options = {}, HttpQuery query = {});
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {}, HttpOptions options = {},
                                   HttpQuery query = {});
    QCoro::Task<HttpResponse> put(QString path, HttpBody body = {}, HttpOptions options = {});
    QCoro::Task<HttpResponse> patch(QString path, HttpBody body = {}, HttpOptions options = {});
    QCoro::Task<HttpResponse> deleteResource(QString path, HttpOptions options = {},
                                             HttpBody body = {});

    // Like send(), for callers that may outlive the client (a retry after a
    // wait): a client that is gone fails the request as cancelled.
    static QCoro::Task<HttpResponse> sendVia(QPointer<HttpClient> client, HttpRequest request);

private:
    QCoro::Task<HttpResponse> perform(HttpRequest request);

    Settings m_settings;
    QNetworkAccessManager *m_network;
    RequestInterceptor m_requestInterceptor;
    ErrorInterceptor m_errorInterceptor;
};

} // namespace zuvo
