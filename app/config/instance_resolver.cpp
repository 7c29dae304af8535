#include "config/instance_resolver.h"

#include "core/models/whole_text.h"
#include "core/net/certificate_pin.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <boost/json.hpp>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// Network objects end inside their own signals; they are deleted once
// control is back in the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;
using NetworkPtr = std::shared_ptr<QNetworkAccessManager>;

NetworkPtr makeNetwork()
{
    return NetworkPtr(new QNetworkAccessManager, DeleteLater {});
}

std::unique_ptr<QSettings> openPreferences(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// A GET on a fresh connection without session, following no redirects: a
// 301 is an answer of its own, not the page it points to.
QCoro::Task<ReplyPtr> get(InstanceResolver::Options options, QString url, NetworkPtr network)
{
    QNetworkRequest request { QUrl(url) };
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // No progress within the limit ends the request, while connecting as
    // while waiting for the answer.
    request.setTransferTimeout(std::max(options.connectTimeoutMs, options.receiveTimeoutMs));
    ReplyPtr reply(network->get(request));
    admitPinnedCertificate(reply.get(), options.pinnedSha256);
    co_await reply.get();
    co_return reply;
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Parallel probes: decided by the first one that answers, or by the last
// failure. Shared with probes that outlive the wait.
class ProbeRace : public QObject
{
    Q_OBJECT
public:
    int pending = 0;
    bool decided = false;
    std::optional<QString> winner;

    void report(const std::optional<QString> &host)
    {
        --pending;
        if (decided)
            return;
        if (host)
            winner = host;
        if (host || pending == 0) {
            decided = true;
            emit finished();
        }
    }

signals:
    void finished();
};

QCoro::Task<void> runInRace(std::shared_ptr<ProbeRace> race,
                            QCoro::Task<std::optional<QString>> probe)
{
    race->report(co_await std::move(probe));
}

} // namespace

InstanceResolver::InstanceResolver() : InstanceResolver(Options {}) { }

InstanceResolver::InstanceResolver(Options options) : m_options(std::move(options)) { }

QCoro::Task<InstanceConfig> InstanceResolver::resolve() const
{
    return resolveTask(m_options);
}

QCoro::Task<std::optional<QString>> InstanceResolver::probe(QString host) const
{
    return probeTask(m_options, std::move(host));
}

QCoro::Task<void> InstanceResolver::refreshHostList(QString host) const
{
    return refreshTask(m_options, std::move(host));
}

QStringList InstanceResolver::cachedHostList() const
{
    return readHostList(m_options);
}

bool InstanceResolver::isHostForm(const QString &text)
{
    // Letters, digits, dots and hyphens; a port of 1 to 65535.
    static const WholeText form(u"[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::([0-9]{1,5}))?"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const QString port = match.captured(1);
    if (port.isEmpty())
        return true;
    const int number = port.toInt();
    return number >= 1 && number <= 65535;
}

QStringList InstanceResolver::readHostList(const Options &options)
{
    const auto preferences = openPreferences(options.preferencesFile);
    if (preferences->status() != QSettings::NoError)
        return {};
    const QVariant value = preferences->value(settings::instanceHostListCacheKey);
    QStringList hosts;
    if (value.typeId() == QMetaType::QStringList)
        hosts = value.toStringList();
    else if (value.typeId() == QMetaType::QString)
        hosts = QStringList { value.toString() }; // how an ini file gives back a list of one
    else
        return {};
    // Stored by an earlier version or edited by hand: keep only host forms.
    hosts.removeIf([](const QString &host) { return !isHostForm(host); });
    return hosts;
}

QCoro::Task<InstanceConfig> InstanceResolver::resolveTask(Options options)
{
    const QString instanceHostKey = storage_keys::instanceHost;
    std::optional<QString> stored;
    try {
        stored = co_await options.storage.read(instanceHostKey);
    } catch (...) {
        stored.reset();
    }

    QString storedHost;
    if (stored && !stored->isEmpty()) {
        storedHost = InstanceConfig::fromStored(*stored, options.defaultHost).host();
        if (storedHost != *stored) {
            try {
                co_await options.storage.write(instanceHostKey, storedHost);
            } catch (...) {
                // kept for this run only; the next sign-in writes it again
            }
        }
    }

    QStringList candidates;
    const auto add = [&candidates](const QString &host) {
        if (!host.isEmpty() && !candidates.contains(host))
            candidates.append(host);
    };
    add(storedHost);
    for (const QString &host : readHostList(options))
        add(host);
    add(options.defaultHost);

    if (!storedHost.isEmpty()) {
        if (co_await probeTask(options, storedHost))
            co_return InstanceConfig(storedHost);
        candidates.removeAll(storedHost);
    }

    if (!candidates.isEmpty()) {
        if (const std::optional<QString> host = co_await firstAnswering(options, candidates))
            co_return InstanceConfig(*host);
    }

    co_return InstanceConfig(storedHost.isEmpty() ? options.defaultHost : storedHost);
}

QCoro::Task<std::optional<QString>> InstanceResolver::firstAnswering(Options options,
                                                                     QStringList hosts)
{
    if (hosts.isEmpty())
        co_return std::nullopt;
    // Probes that lose go on in the background; the race outlives this wait.
    auto race = std::make_shared<ProbeRace>();
    race->pending = int(hosts.size());
    for (const QString &host : hosts)
        runInRace(race, probeTask(options, host));
    if (!race->decided)
        co_await qCoro(race.get(), &ProbeRace::finished);
    co_return race->winner;
}

QCoro::Task<std::optional<QString>> InstanceResolver::probeTask(Options options, QString host)
{
    const NetworkPtr network = makeNetwork();
    const auto reply = co_await get(options, u"https://"_s + host + u"/api"_s, network);
    if (reply->error() != QNetworkReply::NoError || statusOf(*reply) != 200) {
        qInfo().noquote() << "probe failed:" << host;
        co_return std::nullopt;
    }
    refreshTask(options, host); // not awaited
    co_return host;
}

QCoro::Task<void> InstanceResolver::refreshTask(Options options, QString host)
{
    const NetworkPtr network = makeNetwork();
    const auto reply = co_await get(options, u"https://"_s + host + u"/zuvo/config"_s, network);
    const int status = statusOf(*reply);
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return;

    const QByteArray body = reply->readAll();
    boost::system::error_code error;
    const boost::json::value root = boost::json::parse(
        boost::json::string_view(body.constData(), static_cast<std::size_t>(body.size())), error);
    if (error || !root.is_object())
        co_return;
    const boost::json::value *published = root.get_object().if_contains("hosts");
    if (!published || !published->is_array())
        co_return;

    QStringList hosts;
    for (const boost::json::value &element : published->get_array()) {
        if (!element.is_string())
            continue;
        const auto &text = element.get_string();
        const QString candidate = QString::fromUtf8(text.data(), qsizetype(text.size()));
        // A published text becomes part of request addresses: only a bare
        // host or host:port is taken.
        if (isHostForm(candidate))
            hosts.append(candidate);
    }
    if (hosts.isEmpty())
        co_return;

    const auto preferences = openPreferences(options.preferencesFile);
    preferences->setValue(settings::instanceHostListCacheKey, hosts);
    preferences->sync();
}

} // namespace zuvo

#include "instance_resolver.moc"
