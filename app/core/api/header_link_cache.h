#pragma once

#include "core/async/one_shot.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace zuvo {

// The header links of spaces as the public admin API last gave them, kept in
// memory for five minutes. Concurrent requests for one space share a single
// read; an empty link is never kept, and a failed read changes nothing.
// It is a child of its StoatClient and lives as long as the client.
class HeaderLinkCache : public QObject
{
    Q_OBJECT
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    // One read of a space's link: the trimmed link (possibly empty), or none
    // when the read failed. Never throws.
    using Read = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr std::chrono::microseconds lifetime { 300'000'000 }; // five minutes

    explicit HeaderLinkCache(QObject *parent = nullptr);

    // Tests move time by hand.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The link of a space: from memory while it is younger than the lifetime,
    // else from the running read of that space, else from a new read.
    QCoro::Task<std::optional<QString>> get(QString spaceId, Read read);

    // What the cache holds for a space, whatever its age.
    std::optional<QString> cachedLink(const QString &spaceId) const;
    std::optional<TimePoint> fetchedAt(const QString &spaceId) const;
    bool isReading(const QString &spaceId) const { return m_inflight.contains(spaceId); }

private:
    using Shot = OneShot<std::optional<QString>>;

    static QCoro::Task<void> finishRead(QPointer<HeaderLinkCache> cache, QString spaceId,
                                        QCoro::Task<std::optional<QString>> read, Shot shot);
    void record(const QString &spaceId, const std::optional<QString> &link);

    Clock m_clock;
    QHash<QString, QString> m_values;
    QHash<QString, TimePoint> m_fetchedAt;
    QHash<QString, Shot> m_inflight;
};

} // namespace zuvo
