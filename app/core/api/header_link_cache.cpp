/*
 * Answers link requests from memory, from a read already running for the same space, or from a new
 * read. get registers a shot in m_inflight and starts finishRead, which unregisters it, records
 * the outcome and resolves it for those waiting. record writes and clears m_values and m_fetchedAt
 * together, so a space is in both or in neither.
 */
#include "core/api/header_link_cache.h"

#include <QPointer>

namespace zuvo {

HeaderLinkCache::HeaderLinkCache(QObject *parent)
    : QObject(parent), m_clock([] { return std::chrono::steady_clock::now(); })
{ }

QCoro::Task<std::optional<QString>> HeaderLinkCache::get(QString spaceId, Read read)
{
    if (spaceId.isEmpty())
        co_return std::nullopt;
    // The comparison is strict: an entry exactly five minutes old is read again.
    if (const auto fetched = m_fetchedAt.constFind(spaceId);
        fetched != m_fetchedAt.cend() && m_clock() - *fetched < lifetime) {
        co_return m_values.value(spaceId);
    }
    Shot shot;
    if (const auto running = m_inflight.constFind(spaceId); running != m_inflight.cend()) {
        shot = *running;
    } else {
        // Registered before the read starts: a read that finishes without suspending removes the
        // entry inside finishRead, and inserting it afterwards would leave a finished shot behind
        // for later requests to join.
        m_inflight.insert(spaceId, shot);
        // Runs on its own: whoever asked first may stop waiting, the others
        // still get the result.
        finishRead(QPointer<HeaderLinkCache>(this), spaceId, read(), shot);
    }
    co_return co_await shot;
}

QCoro::Task<void> HeaderLinkCache::finishRead(QPointer<HeaderLinkCache> cache, QString spaceId,
                                              QCoro::Task<std::optional<QString>> read, Shot shot)
{
    std::optional<QString> link;
    try {
        link = co_await std::move(read);
    } catch (...) {
        link.reset();
    }
    // The read may outlast the cache; then nothing is recorded, but the shot is still resolved.
    if (cache) {
        if (const auto running = cache->m_inflight.constFind(spaceId);
            running != cache->m_inflight.cend() && *running == shot) {
            cache->m_inflight.remove(spaceId);
        }
        cache->record(spaceId, link);
    }
    // The empty text had to reach record, which forgets the old link on it; those waiting get none
    // instead.
    if (link && link->isEmpty())
        link.reset();
    shot.resolve(link);
}

void HeaderLinkCache::record(const QString &spaceId, const std::optional<QString> &link)
{
    if (!link)
        return; // a failed read neither keeps nor forgets anything
    if (link->isEmpty()) {
        m_values.remove(spaceId);
        m_fetchedAt.remove(spaceId);
        return;
    }
    m_values.insert(spaceId, *link);
    m_fetchedAt.insert(spaceId, m_clock());
}

std::optional<QString> HeaderLinkCache::cachedLink(const QString &spaceId) const
{
    if (const auto value = m_values.constFind(spaceId); value != m_values.cend())
        return *value;
    return std::nullopt;
}

std::optional<HeaderLinkCache::TimePoint> HeaderLinkCache::fetchedAt(const QString &spaceId) const
{
    if (const auto fetched = m_fetchedAt.constFind(spaceId); fetched != m_fetchedAt.cend())
        return *fetched;
    return std::nullopt;
}

} // namespace zuvo
