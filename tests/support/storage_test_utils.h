#pragma once

#include "core/storage/data_protector.h"
#include "core/storage/platform_secure_store.h"
#include "core/storage/safe_storage.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>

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

// A full disk for this process while it lives: a write that would make a
// file longer than `bytes` fails as on a device with no room left.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Past the limit the kernel also raises SIGXFSZ, which would end
        // the process; ignored, the write just fails.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before {};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace zuvo::testing
