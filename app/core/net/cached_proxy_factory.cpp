#include "core/net/cached_proxy_factory.h"

#include <QMutexLocker>
#include <QStringList>
#include <QUrl>

namespace zuvo {

CachedProxyFactory::CachedProxyFactory(Lookup lookup, Clock clock,
                                       std::chrono::milliseconds keepFor)
    : m_lookup(lookup ? std::move(lookup) : Lookup(&QNetworkProxyFactory::systemProxyForQuery)),
      m_clock(std::move(clock)),
      m_keepForMs(keepFor.count())
{ }

QList<QNetworkProxy> CachedProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    const QString key = keyOf(query);
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_answers.constFind(key);
        if (found != m_answers.constEnd() && now() - found->askedAt < m_keepForMs)
            return found->proxies;
    }
    // Asked outside the lock: a slow answer for one destination must not
    // hold up the others.
    QList<QNetworkProxy> proxies = m_lookup(query);
    QMutexLocker lock(&m_mutex);
    m_answers.insert(key, Answer { proxies, now() });
    return proxies;
}

void CachedProxyFactory::install()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new CachedProxyFactory);
}

QString CachedProxyFactory::keyOf(const QNetworkProxyQuery &query)
{
    const QUrl url = query.url();
    // The path is left out: one answer per server, not per request. Joined,
    // not formatted with chained arg(), which would format a "%1" in a name.
    return QStringList { QString::number(int(query.queryType())),
                         query.protocolTag(),
                         query.peerHostName(),
                         QString::number(query.peerPort()),
                         url.scheme(),
                         url.host(),
                         QString::number(url.port()) }
        .join(u'|');
}

qint64 CachedProxyFactory::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace zuvo
