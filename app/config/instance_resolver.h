#pragma once

#include "config/built_in_settings.h"
#include "config/instance_config.h"
#include "core/storage/safe_storage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuvo {

// Chooses the server host once at start-up: the host of the last sign-in
// when it answers, else the first host that answers among those a server
// published earlier and the default host, else the stored host or the
// default host. A host answers when GET "https://" + host + "/api" gives 200.
class InstanceResolver
{
public:
    struct Options
    {
        SafeStorage storage; // holds "instance_host"
        QString preferencesFile; // empty: the application's QSettings
        QString defaultHost = settings::defaultHost();
        QByteArray pinnedSha256 = settings::pinnedCertificateSha256();
        int connectTimeoutMs = settings::hostProbeConnectTimeoutMs;
        int receiveTimeoutMs = settings::hostProbeReceiveTimeoutMs;
    };

    InstanceResolver();
    explicit InstanceResolver(Options options);

    // Never fails.
    QCoro::Task<InstanceConfig> resolve() const;

    // The host when it answers 200 to GET "/api", none otherwise. A host
    // that answers starts a refresh of the published host list.
    QCoro::Task<std::optional<QString>> probe(QString host) const;

    // Reads GET "/zuvo/config" of the host and stores its "hosts" in the
    // preferences store when at least one usable host remains. Never fails.
    QCoro::Task<void> refreshHostList(QString host) const;

    // The host list a server published last, in its order; empty when there
    // is none.
    QStringList cachedHostList() const;

    // Whether a published text has the form "host" or "host:port": no scheme,
    // path, query, user part, spaces or control characters.
    static bool isHostForm(const QString &text);

private:
    static QCoro::Task<InstanceConfig> resolveTask(Options options);
    static QCoro::Task<std::optional<QString>> probeTask(Options options, QString host);
    static QCoro::Task<void> refreshTask(Options options, QString host);
    static QCoro::Task<std::optional<QString>> firstAnswering(Options options, QStringList hosts);
    static QStringList readHostList(const Options &options);

    Options m_options;
};

} // namespace zuvo
