/*
 * Turns an HttpRequest into one transport call, and its outcome into an HttpResponse or a thrown
 * HttpError. The verb methods only fill a request for send, which builds the address, picks body
 * and time-outs, awaits HttpTransport::perform and decodes the answer. The client may be destroyed
 * during that wait, so send checks a QPointer before it touches members again. Failures found
 * after that check go through the error interceptor before they are thrown; a dot segment or a
 * client that is gone is thrown directly.
 */
#include "core/api/http_client.h"

#include "core/net/connect_overrides.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <boost/json.hpp>

namespace zuvo {

namespace {

bool isJsonContentType(const QByteArray &contentType)
{
    // Parameters and letter case do not count: "Application/Problem+JSON; charset=utf-8" becomes
    // "application/problem+json", which the suffix test accepts. An empty header splits into one
    // empty part, so constFirst has something to return.
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json" || mediaType == "text/json"
        || mediaType.endsWith("+json");
}

// "." and ".." cannot be sent as plain segments (URL handling resolves them,
// even when percent-encoded), so a path holding one would ask for another
// resource than the one its parts name.
bool hasDotSegment(const QUrl &url)
{
    // Split in encoded form, so that a %2F inside a segment is not taken for a separator.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    return segments.contains(QLatin1String(".")) || segments.contains(QLatin1String(".."));
}

bool isAbsolute(const QString &path)
{
    return path.startsWith(QLatin1String("https:")) || path.startsWith(QLatin1String("http:"));
}

QString encodedQuery(const HttpQuery &query)
{
    QStringList items;
    items.reserve(query.size());
    for (const auto &[key, value] : query) {
        // Key and value are encoded apart from each other, so separators inside them stay data:
        // "q" with "a&b" gives "q=a%26b".
        items.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '='
                                         + QUrl::toPercentEncoding(value)));
    }
    return items.join(QLatin1Char('&'));
}

QUrl withQuery(QUrl url, const HttpQuery &query)
{
    if (query.isEmpty())
        return url;
    // A query already in the path is kept in front: "/x?a=1" with the item b=2 ends in "?a=1&b=2".
    QString text = url.query(QUrl::FullyEncoded);
    if (!text.isEmpty())
        text += QLatin1Char('&');
    url.setQuery(text + encodedQuery(query), QUrl::StrictMode);
    return url;
}

// value is null for an empty JSON answer. failed marks a body declared as JSON that did not parse;
// value then holds its raw text, so the error can still carry it.
struct Decoded
{
    boost::json::value value;
    bool failed = false;
};

// JSON only when the content type says so; an empty JSON answer is none and
// every other answer stays text.
Decoded decodeBody(const QByteArray &contentType, const QByteArray &body)
{
    if (!isJsonContentType(contentType))
        return { boost::json::string(QString::fromUtf8(body).toStdString()), false };
    // Nothing to parse is no failure: a 204 with a JSON content type succeeds with a null body.
    if (body.trimmed().isEmpty())
        return {};
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(
        boost::json::string_view(body.constData(), size_t(body.size())), error);
    if (error)
        return { boost::json::string(QString::fromUtf8(body).toStdString()), true };
    return { std::move(value), false };
}

} // namespace

// Names match in any letter case, and the first matching entry is returned.
std::optional<QByteArray> HttpOptions::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// A slash in the text becomes %2F and stays within the segment. "." and ".." come through
// unchanged; send refuses them.
QString pathSegment(QStringView text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text.toString()));
}

HttpClient::HttpClient(Settings settings, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings))
      // A child, so that requests still running see the client as gone while
      // the manager deletes their replies.
      ,
      m_network(new QNetworkAccessManager(this))
{ }

HttpClient::~HttpClient() = default;

QUrl HttpClient::resolve(const QString &path) const
{
    if (isAbsolute(path) || m_settings.baseUrl.isEmpty())
        return QUrl(path);
    QString base = m_settings.baseUrl;
    // Exactly one slash joins the two: "h/" with "/x" and "h" with "x" both give "h/x". An empty
    // path leaves the base as it is.
    if (base.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
        base.chop(1);
    else if (!base.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/'))
             && !path.isEmpty())
        base += QLatin1Char('/');
    return QUrl(base + path);
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, HttpOptions options, HttpQuery query)
{
    return send({ "GET", std::move(path), std::move(query), {}, std::move(options) });
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, HttpBody body, HttpOptions options,
                                           HttpQuery query)
{
    return send({ "POST", std::move(path), std::move(query), std::move(body), std::move(options) });
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, HttpBody body, HttpOptions options)
{
    return send({ "PUT", std::move(path), {}, std::move(body), std::move(options) });
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, HttpBody body, HttpOptions options)
{
    return send({ "PATCH", std::move(path), {}, std::move(body), std::move(options) });
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(QString path, HttpOptions options,
                                                     HttpBody body)
{
    return send({ "DELETE", std::move(path), {}, std::move(body), std::move(options) });
}

// Static and given a QPointer, so a client that is already gone becomes a cancelled HttpError in
// the task instead of a call through a null pointer.
QCoro::Task<HttpResponse> HttpClient::sendVia(QPointer<HttpClient> client, HttpRequest request)
{
    if (!client) {
        throw HttpError(HttpErrorKind::cancelled, request.method, request.path, QUrl(request.path),
                        std::nullopt, QStringLiteral("the client is gone"));
    }
    co_return co_await client->send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    // Taken before the wait below, after which this may no longer exist; self is null in that
    // case.
    QPointer<HttpClient> self(this);
    // Called before address, headers and body are taken from the request. The address it is given
    // does not yet hold the items of request.query.
    if (m_requestInterceptor)
        m_requestInterceptor(request, resolve(request.path));
    const QUrl url = withQuery(resolve(request.path), request.query);
    if (hasDotSegment(url)) {
        throw HttpError(HttpErrorKind::other, request.method, request.path, url, std::nullopt,
                        QStringLiteral("a path segment is \".\" or \"..\""));
    }

    QNetworkRequest networkRequest(url);
    // Errors and interceptors keep naming `url`; only the connection moves.
    connect_overrides::apply(networkRequest);
    TransportBody body;
    // A body of none of these three kinds leaves the transport body empty and sets no content
    // type.
    if (const auto *value = std::get_if<boost::json::value>(&request.body)) {
        body.bytes = QByteArray::fromStdString(boost::json::serialize(*value));
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                 QByteArray("application/json"));
    } else if (const auto *raw = std::get_if<HttpRawBody>(&request.body)) {
        body.bytes = raw->bytes;
        if (!raw->contentType.isEmpty())
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, raw->contentType);
    } else if (const auto *form = std::get_if<std::shared_ptr<QHttpMultiPart>>(&request.body)) {
        // No content type is set here: for a form it has to name the boundary, which belongs to
        // the multipart object.
        body.multipart = *form;
    }
    // Applied after the body's content type, so a Content-Type among the caller's headers replaces
    // the one set above.
    for (const auto &[name, value] : request.options.headers)
        networkRequest.setRawHeader(name, value);

    // Each limit falls back on its own: a request that gives only receiveTimeout keeps the
    // client's connect and send limits.
    const HttpTimeouts timeouts {
        request.options.connectTimeout.value_or(m_settings.timeouts.connect),
        request.options.sendTimeout.value_or(m_settings.timeouts.send),
        request.options.receiveTimeout.value_or(m_settings.timeouts.receive),
    };
    const TransportResult result = co_await HttpTransport::perform(
        m_network, networkRequest, request.method, std::move(body), timeouts,
        m_settings.pinnedSha256, m_settings.maxAnswerBytes);

    // Until this check has passed, only locals and the request, which live in the coroutine's own
    // frame, may be used.
    if (!self) {
        throw HttpError(HttpErrorKind::cancelled, request.method, request.path, url, std::nullopt,
                        QStringLiteral("the client is gone"));
    }

    // Collected instead of thrown on the spot, so that transport failures, bad statuses and
    // invalid JSON all reach the error interceptor at the end.
    std::optional<HttpError> error;
    if (!result.answer) {
        error.emplace(result.failure, request.method, request.path, url, std::nullopt,
                      result.message);
    } else {
        const TransportAnswer &answer = *result.answer;
        Decoded decoded = decodeBody(answer.contentType, answer.body);
        HttpResponse response { answer.statusCode, std::move(decoded.value), answer.headers };
        // Only 200 to 299 succeeds; a 304 that arrives here becomes badResponse.
        const bool success = answer.statusCode >= 200 && answer.statusCode <= 299;
        if (success && !decoded.failed)
            co_return response;
        // Invalid JSON is an error of its own only under a good status. A 500 with a broken body
        // stays badResponse, with the raw text as its body.
        if (success) {
            error.emplace(HttpErrorKind::other, request.method, request.path, url,
                          std::move(response), QStringLiteral("the answer is not valid JSON"));
        } else {
            error.emplace(HttpErrorKind::badResponse, request.method, request.path, url,
                          std::move(response));
        }
    }

    if (m_errorInterceptor) {
        // What an interceptor does must never replace the request's own error.
        try {
            m_errorInterceptor(request, *error);
        } catch (...) { }
    }
    throw *error;
}

} // namespace zuvo
