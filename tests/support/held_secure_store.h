#pragma once

#include "core/storage/data_protector.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/safe_storage.h"

#include <QSignalSpy>
#include <QStringList>
#include <memory>

namespace zuvo::testing {

// A platform store for code that restores state when it starts: every
// operation takes a turn of the event loop as the real store does, reads wait
// while `holdReads` is set, and writes fail while `failWrites` is set.
class HeldSecureStore final : public MemorySecureStore
{
public:
    bool holdReads = false;
    bool failWrites = false;
    QStringList writtenKeys; // keys of successful writes, in order

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

    // Sets a value directly, as an earlier run left it.
    void seed(const QString &key, const QString &value);
    std::optional<QString> stored(const QString &key) const;
};

// A SafeStorage over a HeldSecureStore. While `failWrites` is set, a write
// fails with SafeStorageError, as when the fallback file cannot be written;
// from then on the storage keeps its values in memory only.
struct HeldStorage
{
    std::shared_ptr<HeldSecureStore> store;
    SafeStorage storage;
};

HeldStorage makeHeldStorage();

// Waits, without polling, until a controller that restores itself at start
// has finished (its `restored` signal).
template<typename Controller> bool waitUntilRestored(Controller &controller, int timeoutMs = 5000)
{
    if (controller.isRestored())
        return true;
    QSignalSpy restored(&controller, &Controller::restored);
    return restored.wait(timeoutMs);
}

} // namespace zuvo::testing
