#pragma once

#include <QString>
#include <QUrl>

namespace zuvo {

// "https://" + host + path for a page opened in the browser. The host goes
// in as the authority only; an empty host or one that would change the
// address's shape gives no address.
QUrl httpsPageUrl(const QString &host, const QString &path);

} // namespace zuvo
