/*
 * Declares a read-only channel value for both C++ and QML. The accessors and the QML properties
 * read one const Fields block held through a shared pointer, so copying a channel copies a pointer
 * and not the texts. C++ callers see optional fields as they are, while QML goes through private
 * getters that turn a missing value into empty text. To change a channel, fill a new Fields and
 * construct another value.
 */
#pragma once

#include "core/models/ordered_map.h"
#include "core/models/stoat_permission_override.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// A text or voice channel of a space, a direct message or a group.
class StoatChannel
{
    // The properties can be CONSTANT because the block behind them is not modified; a view sees a
    // change only when it is handed a new value.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString serverId READ qmlServerId CONSTANT)
    Q_PROPERTY(QString channelType READ channelType CONSTANT)
    Q_PROPERTY(bool isVoice READ isVoice CONSTANT)
    Q_PROPERTY(QString description READ qmlDescription CONSTANT)
    Q_PROPERTY(QStringList recipients READ recipients CONSTANT)

public:
    struct Fields
    {
        QString id;
        QString name = QStringLiteral("未命名频道");
        std::optional<QString> serverId; // none outside spaces
        QString channelType; // "TextChannel", "VoiceChannel", "DirectMessage", "Group", …
        bool isVoice = false;
        std::optional<QString> description;
        // None means no default override was readable, which differs from an override with both
        // sides 0.
        std::optional<StoatPermissionOverride> defaultPermissions;
        OrderedMap<StoatPermissionOverride>
            rolePermissions; // role id -> override, in the server's order
        QStringList recipients; // user ids
    };

    StoatChannel();
    explicit StoatChannel(Fields fields);

    static StoatChannel fromJson(const boost::json::object &json);
    static StoatChannel fromJson(const boost::json::value &json);

    // The reference points into the shared block, so it must not outlive the last channel holding
    // that block.
    const QString &id() const { return d->id; }
    const QString &name() const { return d->name; }
    const std::optional<QString> &serverId() const { return d->serverId; }
    const QString &channelType() const { return d->channelType; }
    bool isVoice() const { return d->isVoice; }
    const std::optional<QString> &description() const { return d->description; }
    const std::optional<StoatPermissionOverride> &defaultPermissions() const
    {
        return d->defaultPermissions;
    }
    const OrderedMap<StoatPermissionOverride> &rolePermissions() const
    {
        return d->rolePermissions;
    }
    const QStringList &recipients() const { return d->recipients; }
    // Copy this and alter the copy to derive a changed channel.
    const Fields &fields() const { return *d; }

    // Compares block identity, not contents: a copy is the same, but parsing the same JSON twice
    // gives two channels that are not.
    bool isSameAs(const StoatChannel &other) const { return d == other.d; }

private:
    QString qmlServerId() const { return d->serverId.value_or(QString()); }
    QString qmlDescription() const { return d->description.value_or(QString()); }

    // Both constructors set this, and the accessors dereference it without a check. Moving from a
    // channel leaves it null, so assign to that channel before reading it again.
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
