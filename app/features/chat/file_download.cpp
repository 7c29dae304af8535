/*
 * Fetches one file with a single GET over a network manager made for this call, reusing only the
 * pinned certificate hash from the client's settings. Bytes come back only for a status from 200
 * to 299; both a missing answer and any other status end in an HttpError.
 */
#include "features/chat/file_download.h"

#include "core/api/http_transport.h"
#include "core/api/stoat_client.h"

#include <QNetworkAccessManager>
#include <memory>

namespace zuvo {

namespace {

constexpr HttpTimeouts downloadTimeouts { std::chrono::seconds(10), std::chrono::seconds(10),
                                          std::chrono::seconds(60) };

} // namespace

QCoro::Task<QByteArray> downloadFile(const StoatClient &client, QString url)
{
    // The client is used only here, before the first suspension, so the reference need not outlive
    // the wait; url is taken by value because the error paths read it after resuming.
    const QByteArray pinned = client.freshClient({})->settings().pinnedSha256;
    auto network = std::make_unique<QNetworkAccessManager>();
    const QUrl address(url);
    const TransportResult result
        = co_await HttpTransport::perform(network.get(), QNetworkRequest(address), "GET", {},
                                          downloadTimeouts, pinned, defaultMaxAnswerBytes);
    if (!result.answer)
        throw HttpError(result.failure, "GET", url, address, std::nullopt, result.message);
    if (result.answer->statusCode < 200 || result.answer->statusCode > 299) {
        HttpResponse response;
        response.statusCode = result.answer->statusCode;
        response.headers = result.answer->headers;
        throw HttpError(HttpErrorKind::badResponse, "GET", url, address, std::move(response));
    }
    co_return result.answer->body;
}

} // namespace zuvo
