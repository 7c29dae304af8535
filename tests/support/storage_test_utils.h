#pragma once

#include "core/storage/data_protector.h"
#include "core/storage/platform_secure_store.h"
#include "core/storage/safe_storage.h"

#include <QTest>
#include <csignal>
#include <memory>
#ifdef Q_OS_UNIX
#    include <sys/resource.h>
#endif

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
#ifdef Q_OS_WIN
    // A wildcard is no part of a Windows file name.
    const QString path = QStringLiteral("C:/zuvo?unwritable/zuvo_safe_storage.json");
#else
    const QString path = QStringLiteral("/proc/version/zuvo/zuvo_safe_storage.json");
#endif
    return SafeStorage(SafeStorage::Backends { std::make_shared<RefusingStore>(),
                                               std::make_shared<PlainProtector>(), path });
}

// A full disk for this process while it lives: a write that would make a
// file longer than `bytes` fails as on a device with no room left. Windows
// has no such limit for a process: tests that need one skip there.
#ifdef Q_OS_UNIX
#    define ZUVO_REQUIRE_FILE_SIZE_LIMIT()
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
#else
#    define ZUVO_REQUIRE_FILE_SIZE_LIMIT() QSKIP("no file size limit for a process here")
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64) { }
};
#endif

} // namespace zuvo::testing
