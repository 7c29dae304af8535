#pragma once

#include <QString>
#include <optional>

class QNetworkRequest;

namespace zuvo {

// Sends the requests for a host name to another address, the way a hosts
// file would: the connection goes to the address, while the "Host" header
// and the certificate's name check keep the original name. Tests and the
// local stand-in run use it to reach sibling hosts ("admin." + host) on
// loopback; a release build is never configured with any.
//
// A development build also reads ZUVO_CONNECT_OVERRIDES from the
// environment: "name=address" pairs separated by commas.
namespace connect_overrides {

void set(const QString &host, const QString &address);
void remove(const QString &host);
void clear();

// The address that requests for `host` go to, when one is set.
std::optional<QString> addressFor(const QString &host);

// Points a request at the override of its host, if there is one.
void apply(QNetworkRequest &request);

} // namespace connect_overrides
} // namespace zuvo
