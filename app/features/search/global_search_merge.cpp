/*
 * Flattens the per-channel hits into one list, pairing each message with the time from its id
 * before sorting, so that each id is decoded only once.
 */
#include "features/search/global_search_merge.h"

#include "core/models/ulid.h"

#include <algorithm>

namespace zuvo {

QList<StoatMessage> mergeNewestFirst(QList<QList<StoatMessage>> perChannel)
{
    struct Hit
    {
        qint64 time; // milliseconds; -1 without a time
        StoatMessage message;
    };
    std::vector<Hit> hits;
    for (QList<StoatMessage> &channel : perChannel) {
        for (StoatMessage &message : channel) {
            const std::optional<QDateTime> at = ulidToDate(message.id());
            hits.push_back({ at ? at->toMSecsSinceEpoch() : -1, std::move(message) });
        }
    }
    // A stable sort keeps messages of the same millisecond in their incoming order; the -1 entries
    // sink to the end.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit &a, const Hit &b) { return a.time > b.time; });
    QList<StoatMessage> merged;
    merged.reserve(qsizetype(hits.size()));
    for (Hit &hit : hits)
        merged.append(std::move(hit.message));
    return merged;
}

} // namespace zuvo
