#pragma once

#include "config/instance_config.h"
#include "core/api/http_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace zuvo {

class StoatClient;

// A request to the extension API at its base + path on the client's main
// connection (the pinned-certificate rule, its time-outs and the session's
// end on a 401), with "X-Session-Token" holding the client's token, or ""
// when there is none. A client that is gone, or that serves another
// instance than `config` by now, fails it as cancelled.
QCoro::Task<HttpResponse> sendExtensionRequest(StoatClient *client, const InstanceConfig &config,
                                               QByteArray method, QString path, HttpBody body = {},
                                               HttpQuery query = {});

} // namespace zuvo
