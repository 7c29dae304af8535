#pragma once

#include <QObject>
#include <functional>

namespace zuvo {

// The time source of a page that counts and polls: the device clock and
// timers that end with their owner. Tests put a clock they advance by hand
// in its place.
class PageClock
{
public:
    virtual ~PageClock() = default;

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const;
    // Calls `tick` every `intervalMs`, the first time `intervalMs` from now,
    // until `owner` is gone.
    virtual void every(QObject *owner, int intervalMs, std::function<void()> tick);
    // Calls `done` once after `delayMs` unless `owner` is gone by then.
    virtual void after(QObject *owner, int delayMs, std::function<void()> done);
};

} // namespace zuvo
