/*
 * Runs the building of a Ready snapshot and its maps on a worker, with the inputs moved into the
 * closure so that it holds no reference to the caller's data.
 */
#include "state/ready_loader.h"

#include "core/async/worker.h"

namespace zuvo {

namespace {

PreparedReady prepare(ReadyData ready, const DerivedState::Base &base)
{
    PreparedReady prepared;
    // The snapshot comes first because the maps are derived from it; `ready` is used up here.
    prepared.snapshot = ReadySnapshot::fromReadyData(std::move(ready));
    prepared.maps = DerivedState::derive(prepared.snapshot, base);
    return prepared;
}

} // namespace

QCoro::Task<PreparedReady> prepareReady(ReadyData ready, DerivedState::Base base)
{
    // Mutable because running it moves `ready` out, so the closure can be run only once.
    auto work = [ready = std::move(ready), base = std::move(base)]() mutable {
        return prepare(std::move(ready), base);
    };
    // Started apart from the co_await: GCC 12 destroys a closure argument
    // twice when the call is the co_await's operand.
    QCoro::Task<PreparedReady> preparing = onWorker(std::move(work));
    co_return co_await std::move(preparing);
}

QCoro::Task<std::optional<PreparedReady>> prepareCachedReady(ReadyCache cache, QString userId,
                                                             DerivedState::Base base)
{
    auto work = [cache = std::move(cache), userId = std::move(userId),
                 base = std::move(base)]() -> std::optional<PreparedReady> {
        // Loaded inside the closure, so reading and parsing the file also stay off the calling
        // thread.
        std::optional<ReadyData> ready = cache.load(userId);
        if (!ready)
            return std::nullopt;
        return prepare(std::move(*ready), base);
    };
    QCoro::Task<std::optional<PreparedReady>> preparing = onWorker(std::move(work));
    co_return co_await std::move(preparing);
}

} // namespace zuvo
