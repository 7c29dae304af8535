#pragma once

#include "core/storage/data_protector.h"
#include "core/storage/platform_secure_store.h"
#include "core/storage/safe_storage.h"

#include <memory>

namespace zuvo::testing {

// A store whose every write fails: the platform store refuses and the
// fallback file lies where no folder can be made.
inline SafeStorage unwritableStorage()
{
    struct RefusingStore final : PlatformSecureStore
    {
        QCoro::Task<std::optional<QString>> read(QString) override
        {
            throw PlatformStoreError("refused");
        }
        QCoro::Task<void> write(QString, std::optional<QString>) override
        {
            throw PlatformStoreError("refused");
        }
    };
    struct PlainProtector final : DataProtector
    {
        std::optional<QByteArray> protect(const QByteArray &plain) const override { return plain; }
        std::optional<QByteArray> unprotect(const QByteArray &data) const override { return data; }
    };
    return SafeStorage(SafeStorage::Backends {
        std::make_shared<RefusingStore>(), std::make_shared<PlainProtector>(),
        QStringLiteral("/proc/version/zuvo/zuvo_safe_storage.json") });
}

} // namespace zuvo::testing
