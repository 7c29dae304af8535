#include "core/api/extension_request.h"

#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"

#include <QPointer>

namespace zuvo {

QCoro::Task<HttpResponse> sendExtensionRequest(StoatClient *client, const InstanceConfig &config,
                                               QByteArray method, QString path, HttpBody body,
                                               HttpQuery query)
{
    HttpRequest request;
    request.method = std::move(method);
    request.path = answers::zuvoUrl(config, path);
    request.query = std::move(query);
    request.body = std::move(body);
    // A client that now serves another instance fails the request as gone:
    // that instance's token must not go to this one.
    const bool sameInstance = client && client->config() == config;
    // Empty, not null: a null value would drop the header.
    QByteArray token("");
    if (sameInstance && client->token())
        token = client->token()->toUtf8();
    request.options.withHeader("X-Session-Token", token);
    QPointer<HttpClient> http(sameInstance ? &client->http() : nullptr);
    return HttpClient::sendVia(http, std::move(request));
}

} // namespace zuvo
