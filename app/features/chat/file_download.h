#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace zuvo {

class StoatClient;

// The bytes of a stored file (a picture, a voice message) as they are, over
// a connection of their own that keeps the client's pinned-certificate
// rule and sends no session token. Throws HttpError on any failure.
QCoro::Task<QByteArray> downloadFile(const StoatClient &client, QString url);

} // namespace zuvo
