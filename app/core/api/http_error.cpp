#include "core/api/http_error.h"

namespace zuvo {

std::optional<QString> HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return std::nullopt;
}

const char *httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return "connection timeout";
    case HttpErrorKind::sendTimeout:
        return "send timeout";
    case HttpErrorKind::receiveTimeout:
        return "receive timeout";
    case HttpErrorKind::badCertificate:
        return "bad certificate";
    case HttpErrorKind::badResponse:
        return "bad response";
    case HttpErrorKind::cancelled:
        return "cancelled";
    case HttpErrorKind::connectionError:
        return "connection error";
    case HttpErrorKind::other:
        break;
    }
    return "other";
}

HttpError::HttpError(HttpErrorKind kind, QByteArray method, QString path, QUrl url,
                     std::optional<HttpResponse> response, QString message)
    : m_kind(kind),
      m_method(std::move(method)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_response(std::move(response)),
      m_message(std::move(message))
{
    // The query is left out: it may carry tickets or other request data.
    QByteArray text = "HTTP " + QByteArray(httpErrorKindName(m_kind)) + ": " + m_method + ' '
        + m_url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8();
    if (m_response)
        text += " status " + QByteArray::number(m_response->statusCode);
    if (!m_message.isEmpty())
        text += " (" + m_message.toUtf8() + ')';
    m_what = text.toStdString();
}

std::optional<int> HttpError::statusCode() const
{
    if (!m_response)
        return std::nullopt;
    return m_response->statusCode;
}

const boost::json::value &HttpError::body() const
{
    static const boost::json::value none;
    return m_response ? m_response->data : none;
}

std::optional<QString> HttpError::header(QByteArrayView name) const
{
    if (!m_response)
        return std::nullopt;
    return m_response->header(name);
}

} // namespace zuvo
