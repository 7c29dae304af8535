#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QString>
#include <chrono>
#include <functional>

namespace zuvo {

// The system's proxy answer for a destination, kept for a few minutes. Asking
// the system (libproxy, WinHTTP) can wait tens of milliseconds for a resolver
// thread, and Qt asks again for every request, on the thread that sends it:
// the UI thread for the session's HTTP requests.
class CachedProxyFactory final : public QNetworkProxyFactory
{
public:
    // The system's answer; the default asks the platform.
    using Lookup = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery &)>;
    // Monotonic milliseconds; the default is the steady clock.
    using Clock = std::function<qint64()>;

    static constexpr std::chrono::milliseconds defaultKeepFor = std::chrono::minutes(5);

    explicit CachedProxyFactory(Lookup lookup = {}, Clock clock = {},
                                std::chrono::milliseconds keepFor = defaultKeepFor);

    // Answers for the same kind of query, scheme, host and port share one
    // lookup while it is fresh. Called from any thread.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

    // Makes one the application's proxy factory (Qt owns it).
    static void install();

private:
    struct Answer
    {
        QList<QNetworkProxy> proxies;
        qint64 askedAt = 0;
    };

    static QString keyOf(const QNetworkProxyQuery &query);
    qint64 now() const;

    const Lookup m_lookup;
    const Clock m_clock;
    const qint64 m_keepForMs;
    QMutex m_mutex;
    QHash<QString, Answer> m_answers;
};

} // namespace zuvo
