#include "core/net/certificate_pin.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebSocket>

namespace zuvo {

bool matchesPinnedCertificate(const QSslCertificate &certificate, const QByteArray &pinnedSha256Hex)
{
    if (certificate.isNull() || pinnedSha256Hex.isEmpty())
        return false;
    const QByteArray digest = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex();
    return digest == pinnedSha256Hex.trimmed().toLower();
}

void admitPinnedCertificate(QNetworkReply *reply, const QByteArray &pinnedSha256Hex)
{
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, pinnedSha256Hex](const QList<QSslError> &errors) {
                         if (matchesPinnedCertificate(reply->sslConfiguration().peerCertificate(),
                                                      pinnedSha256Hex))
                             reply->ignoreSslErrors(errors);
                     });
}

void admitPinnedCertificate(QWebSocket *socket, const QByteArray &pinnedSha256Hex)
{
    QObject::connect(socket, &QWebSocket::sslErrors, socket,
                     [socket, pinnedSha256Hex](const QList<QSslError> &errors) {
                         if (matchesPinnedCertificate(socket->sslConfiguration().peerCertificate(),
                                                      pinnedSha256Hex))
                             socket->ignoreSslErrors(errors);
                     });
}

} // namespace zuvo
