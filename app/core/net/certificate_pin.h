#pragma once

#include <QByteArray>

class QNetworkReply;
class QSslCertificate;
class QWebSocket;

namespace zuvo {

// The server's certificate is pinned by the SHA-256 digest of its DER bytes
// (hex). Normal verification runs first; a connection whose certificate fails
// it is admitted only when the digest matches the pin, and fails otherwise.

bool matchesPinnedCertificate(const QSslCertificate &certificate,
                              const QByteArray &pinnedSha256Hex);

// Installs the rule on one request or event link before it starts.
void admitPinnedCertificate(QNetworkReply *reply, const QByteArray &pinnedSha256Hex);
void admitPinnedCertificate(QWebSocket *socket, const QByteArray &pinnedSha256Hex);

} // namespace zuvo
