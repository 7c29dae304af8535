// Link previews from the link-preview service, on a connection of their own.

#include "core/api/stoat_client.h"

#include <boost/json.hpp>

namespace bj = boost::json;

namespace zuvo {

namespace {

std::optional<bj::object> websitePreview(const bj::value &data)
{
    const bj::object *answer = data.if_object();
    if (!answer)
        return std::nullopt;
    const bj::value *type = answer->if_contains("type");
    if (!type || !type->is_string() || type->get_string() != "Website")
        return std::nullopt;
    return *answer;
}

// The client is kept alive until its request is over.
QCoro::Task<std::optional<bj::object>>
readPreview([[maybe_unused]] std::unique_ptr<HttpClient> client, QCoro::Task<HttpResponse> request)
{
    try {
        const HttpResponse response = co_await std::move(request);
        co_return websitePreview(response.data);
    } catch (...) {
        // A page without a preview is the normal case; nothing is shown.
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<boost::json::object>> StoatClient::fetchEmbed(QString address)
{
    HttpOptions options = auth();
    options.withTimeouts(fileServiceTimeouts.embed);
    // No interceptors: a 401 here says nothing about the session.
    std::unique_ptr<HttpClient> client = freshClient({});
    QCoro::Task<HttpResponse> request
        = client->get(config().januaryBase() + QStringLiteral("/embed"), std::move(options),
                      { { QStringLiteral("url"), address } });
    return readPreview(std::move(client), std::move(request));
}

} // namespace zuvo
