/*
 * Each operation runs one QtKeychain job: makeJob configures it, run awaits its end, and the
 * caller then turns the job's error into a value, an absent value or a PlatformStoreError.
 */
#include "core/storage/keychain_secure_store.h"

#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace zuvo {

namespace {

struct DeleteLater
{
    // The coroutine may resume while the job is still emitting finished, so deleting the sender
    // directly could destroy it in mid-signal.
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, DeleteLater> job(new JobType(service));
    // The unique_ptr is the one owner; with auto-delete on, the job would also delete itself after
    // finishing, while error() and textData() are still to be read.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts a job and waits for its end, also when it ends inside start().
QCoro::Task<void> run(QKeychain::Job *job)
{
    // A job that finishes inside start() has already emitted its signal; awaiting it afterwards
    // would never resume, so this flag decides whether to wait.
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    job->start();
    if (!*done)
        co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw PlatformStoreError("secure storage: " + job.errorString().toStdString(),
                             int(job.error()));
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) { }

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, std::optional<QString> value)
{
    if (value) {
        auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
        job->setTextData(*value);
        co_await run(job.get());
        if (job->error() != QKeychain::NoError)
            fail(*job);
    } else {
        auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
        co_await run(job.get());
        // Removing a key that does not exist counts as success.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            fail(*job);
    }
}

} // namespace zuvo
