/*
 * Reduces typed or stored text to a bare host and joins the service addresses from it. The
 * one-argument overloads supply the default host in effect and hand over to the two-argument ones.
 * fromStored runs parse first, so the retired host is recognised even when it was stored with a
 * scheme or a path.
 */
#include "config/instance_config.h"

#include "config/built_in_settings.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

InstanceConfig::InstanceConfig(QString host) : m_host(std::move(host)) { }

InstanceConfig InstanceConfig::parse(const QString &input)
{
    return parse(input, settings::defaultHost());
}

InstanceConfig InstanceConfig::parse(const QString &input, const QString &defaultHost)
{
    QString text = input.trimmed();
    // The scheme is dropped in any letter case: "HTTPS://host" means "host".
    for (const QLatin1String scheme : { "https://"_L1, "http://"_L1 }) {
        if (text.startsWith(scheme, Qt::CaseInsensitive)) {
            text.remove(0, scheme.size());
            break;
        }
    }
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0)
        text.truncate(slash);
    if (text.isEmpty())
        return InstanceConfig(defaultHost);
    return InstanceConfig(text);
}

InstanceConfig InstanceConfig::fromStored(const QString &text)
{
    return fromStored(text, settings::defaultHost());
}

InstanceConfig InstanceConfig::fromStored(const QString &text, const QString &defaultHost)
{
    InstanceConfig config = parse(text, defaultHost);
    if (config.m_host.toLower() == QString(settings::retiredHost).toLower())
        return InstanceConfig(defaultHost);
    return config;
}

QString InstanceConfig::wsUrl() const
{
    return u"wss://"_s + m_host + u"/ws"_s;
}

QString InstanceConfig::autumnBase() const
{
    return u"https://"_s + m_host + u"/autumn"_s;
}

QString InstanceConfig::januaryBase() const
{
    return u"https://"_s + m_host + u"/january"_s;
}

QString InstanceConfig::zuvoBase() const
{
    return u"https://"_s + m_host + u"/zuvo"_s;
}

QString InstanceConfig::adminApiBase() const
{
    return u"https://admin."_s + m_host + u"/api/v1"_s;
}

QString InstanceConfig::fileUrl(const QString &tag, const QString &id) const
{
    // tag is joined as it stands and must already be fit for a path; a slash in the id becomes
    // %2F.
    return autumnBase() + u'/' + tag + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace zuvo
