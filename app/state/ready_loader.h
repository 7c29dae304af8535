#pragma once

#include "core/ws/event_client.h"
#include "state/derived/derived_state.h"
#include "state/ready/ready_snapshot.h"
#include "state/ready_cache.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace zuvo {

// A Ready snapshot with the maps derived from it: everything a Ready costs
// except publishing it.
struct PreparedReady
{
    ReadySnapshot snapshot;
    DerivedState::Maps maps;
};

// Builds it on a worker thread: the snapshot, which takes the frame's
// objects over, then its maps, derived against `base`
// (DerivedState::base() when it started).
QCoro::Task<PreparedReady> prepareReady(ReadyData ready, DerivedState::Base base);

// The same for the user's cached snapshot, read from its file on the
// worker too; none when there is no readable one.
QCoro::Task<std::optional<PreparedReady>> prepareCachedReady(ReadyCache cache, QString userId,
                                                             DerivedState::Base base);

} // namespace zuvo
