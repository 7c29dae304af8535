/*
 * Declares a read-only space value that owns its roles and categories and refers to its channels
 * by id. Copies share a single const Fields block, so passing a space around does not duplicate
 * its lists. C++ reads every field through accessors, while the QML properties cover only the
 * plain ones: categories, roles and default permissions are not exposed there.
 */
#pragma once

#include "core/models/ordered_map.h"
#include "core/models/stoat_category.h"
#include "core/models/stoat_role.h"
#include "core/permissions/permission_bits.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// A space.
class StoatServer
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QStringList channelIds READ channelIds CONSTANT)
    Q_PROPERTY(QString iconId READ qmlIconId CONSTANT)
    Q_PROPERTY(QString bannerId READ qmlBannerId CONSTANT)
    Q_PROPERTY(QString ownerId READ ownerId CONSTANT)
    Q_PROPERTY(bool discoverable READ discoverable CONSTANT)

public:
    struct Fields
    {
        QString id;
        // The same placeholder is used by fromJson for a space without a readable name, so keep
        // the two equal.
        QString name = QStringLiteral("未命名");
        // Only ids: a listed channel still has to be looked up elsewhere.
        QStringList channelIds; // in the space's order
        std::optional<QString> iconId;
        std::optional<QString> bannerId;
        QString ownerId;
        QList<StoatCategory> categories; // in the space's order
        OrderedMap<StoatRole> roles; // role id -> role, in the space's order
        // None when the space gave no readable value, which is not the same as no permissions.
        std::optional<PermissionBits> defaultPermissions;
        bool discoverable = false;
    };

    StoatServer();
    // Takes the fields by value, so a caller done with them can move them in without copying.
    explicit StoatServer(Fields fields);

    // One bad role fails the whole space.
    static StoatServer fromJson(const boost::json::object &json);
    static StoatServer fromJson(const boost::json::value &json);

    const QString &id() const { return d->id; }
    const QString &name() const { return d->name; }
    const QStringList &channelIds() const { return d->channelIds; }
    const std::optional<QString> &iconId() const { return d->iconId; }
    const std::optional<QString> &bannerId() const { return d->bannerId; }
    const QString &ownerId() const { return d->ownerId; }
    const QList<StoatCategory> &categories() const { return d->categories; }
    // Refers into the shared block; keep a copy of the space alive while iterating.
    const OrderedMap<StoatRole> &roles() const { return d->roles; }
    const std::optional<PermissionBits> &defaultPermissions() const
    {
        return d->defaultPermissions;
    }
    bool discoverable() const { return d->discoverable; }
    const Fields &fields() const { return *d; }

    // A quick pointer test: true proves equal contents, but false does not prove a difference.
    bool isSameAs(const StoatServer &other) const { return d == other.d; }

private:
    // QML gets empty text for a missing icon or banner, so views test for emptiness.
    QString qmlIconId() const { return d->iconId.value_or(QString()); }
    QString qmlBannerId() const { return d->bannerId.value_or(QString()); }

    // Shared by all copies and const, so no copy can change what another one sees.
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
