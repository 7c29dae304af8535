#include "held_secure_store.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QUuid>
#include <chrono>

using namespace std::chrono_literals;

namespace zuvo::testing {

namespace {

// Protects nothing, so a fallback store that must save its file fails.
class RefusingProtector final : public DataProtector
{
public:
    std::optional<QByteArray> protect(const QByteArray &) const override { return std::nullopt; }
    std::optional<QByteArray> unprotect(const QByteArray &) const override { return std::nullopt; }
};

} // namespace

QCoro::Task<std::optional<QString>> HeldSecureStore::read(QString key)
{
    co_await QCoro::sleepFor(1ms);
    while (holdReads)
        co_await QCoro::sleepFor(1ms);
    co_return co_await MemorySecureStore::read(key);
}

QCoro::Task<void> HeldSecureStore::write(QString key, std::optional<QString> value)
{
    co_await QCoro::sleepFor(1ms);
    if (failWrites)
        throw PlatformStoreError("write refused");
    writtenKeys.append(key);
    co_await MemorySecureStore::write(key, value);
}

void HeldSecureStore::seed(const QString &key, const QString &value)
{
    // The in-memory write completes at once.
    MemorySecureStore::write(key, value);
}

std::optional<QString> HeldSecureStore::stored(const QString &key) const
{
    const auto it = values().constFind(key);
    return it == values().cend() ? std::nullopt : std::optional<QString>(*it);
}

HeldStorage makeHeldStorage()
{
    auto store = std::make_shared<HeldSecureStore>();
    // A folder that does not exist: the fallback never finds a file to load.
    const QString missingFile = QDir::tempPath() + QStringLiteral("/zuvo-no-such-folder-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("/store.json");
    SafeStorage storage(
        SafeStorage::Backends { store, std::make_shared<RefusingProtector>(), missingFile });
    return HeldStorage { store, storage };
}

} // namespace zuvo::testing
