/*
 * Keeps one table from host name to address and rewrites requests by it. The table is filled from
 * the environment the first time any function here needs it; set(), remove() and clear() then
 * change it, and apply() looks up the request's host in it. Keys are stored and searched in lower
 * case, so the case of a host name does not matter.
 */
#include "core/net/connect_overrides.h"

#include "config/developer_overrides.h"

#include <QHash>
#include <QNetworkRequest>
#include <QUrl>

namespace zuvo::connect_overrides {

namespace {

QHash<QString, QString> readEnvironment()
{
    QHash<QString, QString> overrides;
    const QStringList pairs = developer_overrides::value("ZUVO_CONNECT_OVERRIDES")
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Skips a pair without "=" (-1) and one with nothing before it (0).
        if (equals <= 0)
            continue;
        const QString host = pair.left(equals).trimmed().toLower();
        const QString address = pair.mid(equals + 1).trimmed();
        // A name given twice keeps its last address.
        if (!host.isEmpty() && !address.isEmpty())
            overrides.insert(host, address);
    }
    return overrides;
}

// Only ever touched from the UI thread, like every request.
QHash<QString, QString> &overrides()
{
    // The environment is read once: after clear() its pairs do not come back.
    static QHash<QString, QString> table = readEnvironment();
    return table;
}

} // namespace

void set(const QString &host, const QString &address)
{
    overrides().insert(host.toLower(), address);
}

void remove(const QString &host)
{
    overrides().remove(host.toLower());
}

void clear()
{
    overrides().clear();
}

std::optional<QString> addressFor(const QString &host)
{
    const auto &table = overrides();
    if (const auto found = table.constFind(host.toLower()); found != table.cend())
        return *found;
    return std::nullopt;
}

void apply(QNetworkRequest &request)
{
    QUrl url = request.url();
    const QString host = url.host();
    const std::optional<QString> address = addressFor(host);
    if (!address)
        return;
    // port() is -1 when the URL names none; the header is then "a.test", otherwise for example
    // "a.test:8443".
    const int port = url.port();
    request.setRawHeader(
        "Host", (port < 0 ? host : host + QLatin1Char(':') + QString::number(port)).toUtf8());
    // Without this, the certificate would be checked against the address set below.
    request.setPeerVerifyName(host);
    url.setHost(*address);
    request.setUrl(url);
}

} // namespace zuvo::connect_overrides
