/*
 * Compares the SHA-256 digest of a certificate with a pinned one and lets a link go on after TLS
 * errors only if they match. Both overloads pass their link to one template, which hooks the
 * comparison to the link's sslErrors signal, so a link that reports no errors is never compared
 * with the pin.
 */
#include "core/net/certificate_pin.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebSocket>

namespace zuvo {

bool matchesPinnedCertificate(const QSslCertificate &certificate, const QByteArray &pinnedSha256Hex)
{
    // Without a pin nothing matches, so the errors stay fatal.
    if (certificate.isNull() || pinnedSha256Hex.isEmpty())
        return false;
    const QByteArray digest
        = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex();
    // toHex() writes lower case without separators; the pin is brought to lower case to compare
    // equal.
    return digest == pinnedSha256Hex.trimmed().toLower();
}

namespace {

// A request and an event link report certificate failures the same way.
template<typename Link> void admitOnDigestMatch(Link *link, const QByteArray &pinnedSha256Hex)
{
    // With the link as context the handler goes away with it, so the captured pointer cannot
    // dangle.
    QObject::connect(link, &Link::sslErrors, link,
                     [link, pinnedSha256Hex](const QList<QSslError> &errors) {
                         if (matchesPinnedCertificate(link->sslConfiguration().peerCertificate(),
                                                      pinnedSha256Hex))
                             link->ignoreSslErrors(errors);
                     });
}

} // namespace

void admitPinnedCertificate(QNetworkReply *reply, const QByteArray &pinnedSha256Hex)
{
    admitOnDigestMatch(reply, pinnedSha256Hex);
}

void admitPinnedCertificate(QWebSocket *socket, const QByteArray &pinnedSha256Hex)
{
    admitOnDigestMatch(socket, pinnedSha256Hex);
}

} // namespace zuvo
