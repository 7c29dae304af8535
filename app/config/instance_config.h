#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The server instance the client talks to, named by its host alone
// ("name" or "name:port", no scheme, no path). Every service address is
// derived from it by joining strings: QUrl::resolved would drop the path of
// a base such as ".../autumn".
class InstanceConfig
{
    Q_GADGET
    QML_VALUE_TYPE(instanceConfig)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QString wsUrl READ wsUrl CONSTANT)
    Q_PROPERTY(QString autumnBase READ autumnBase CONSTANT)
    Q_PROPERTY(QString januaryBase READ januaryBase CONSTANT)
    Q_PROPERTY(QString zuvoBase READ zuvoBase CONSTANT)
    Q_PROPERTY(QString adminApiBase READ adminApiBase CONSTANT)

public:
    InstanceConfig() = default; // empty host; for containers and QVariant
    explicit InstanceConfig(QString host);

    // The host from what a user typed: trimmed, without a leading http(s)://
    // scheme (any letter case) and without anything from the first "/".
    // Nothing else is checked; an empty result gives the default host.
    static InstanceConfig parse(const QString &input);
    static InstanceConfig parse(const QString &input, const QString &defaultHost);

    // The configuration for a stored host: parse, then the retired host (in
    // any letter case) becomes the default host.
    static InstanceConfig fromStored(const QString &text);
    static InstanceConfig fromStored(const QString &text, const QString &defaultHost);

    QString host() const { return m_host; }

    QString wsUrl() const; // event link
    QString autumnBase() const; // file service
    QString januaryBase() const; // link previews
    QString zuvoBase() const; // extension API
    QString adminApiBase() const; // public admin API, on the "admin." sibling host

    // Download address of a stored file; tag is "attachments", "avatars",
    // "icons" or "banners". The id is percent-encoded as one path segment.
    Q_INVOKABLE QString fileUrl(const QString &tag, const QString &id) const;

    // Equal when the hosts are equal, letter case included.
    friend bool operator==(const InstanceConfig &a, const InstanceConfig &b)
    {
        return a.m_host == b.m_host;
    }
    friend bool operator!=(const InstanceConfig &a, const InstanceConfig &b) { return !(a == b); }

private:
    QString m_host;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::InstanceConfig)
