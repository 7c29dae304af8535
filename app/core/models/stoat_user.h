/*
 * Declares a read-only user value with access for C++ and QML. Its state sits in one const Fields
 * block reached through a shared pointer; parsing and copyWith create new blocks instead of
 * touching an existing one. The QML properties flatten missing texts to empty ones, and the
 * relations map is available to C++ only.
 */
#pragma once

#include "core/models/ordered_map.h"

#include <QObject>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// A user as the chat server sends it. Immutable; copies share one object.
class StoatUser
{
    // Private getters can back these properties because Q_GADGET makes the generated reader a
    // member of the class.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(QString avatarId READ qmlAvatarId CONSTANT)
    Q_PROPERTY(bool online READ online CONSTANT)
    Q_PROPERTY(QString discriminator READ qmlDiscriminator CONSTANT)
    Q_PROPERTY(QString statusText READ qmlStatusText CONSTANT)
    Q_PROPERTY(QString presence READ qmlPresence CONSTANT)
    Q_PROPERTY(QString relationship READ relationship CONSTANT)

public:
    struct Fields
    {
        QString id;
        QString username = QStringLiteral("?");
        std::optional<QString> avatarId;
        bool online = false;
        std::optional<QString> discriminator;
        std::optional<QString> statusText;
        // Free text, so code comparing it needs a branch for unknown values and for none.
        std::optional<QString>
            presence; // "Online", "Idle", "Busy", "Invisible", or what the server sends
        // The relationship carried by the user object itself; the map below holds entries for
        // other ids.
        QString relationship = QStringLiteral("None");
        OrderedMap<QString> relations; // user id -> relationship
    };

    // Gives a valid user with an empty id, not a null one.
    StoatUser();
    explicit StoatUser(Fields fields);

    static StoatUser fromJson(const boost::json::object &json);
    static StoatUser fromJson(const boost::json::value &json);

    // A new user with the given values; omitted ones keep the current value,
    // so presence cannot be set back to none this way.
    StoatUser copyWith(std::optional<bool> online = std::nullopt,
                       std::optional<QString> presence = std::nullopt) const;

    const QString &id() const { return d->id; }
    const QString &username() const { return d->username; }
    const std::optional<QString> &avatarId() const { return d->avatarId; }
    bool online() const { return d->online; }
    const std::optional<QString> &discriminator() const { return d->discriminator; }
    const std::optional<QString> &statusText() const { return d->statusText; }
    const std::optional<QString> &presence() const { return d->presence; }
    const QString &relationship() const { return d->relationship; }
    const OrderedMap<QString> &relations() const { return d->relations; }
    // Fields that copyWith does not cover can be changed by copying this, editing the copy and
    // constructing a new user.
    const Fields &fields() const { return *d; }

    // True only for copies of one value; a result of copyWith() is not the same even with equal
    // fields.
    bool isSameAs(const StoatUser &other) const { return d == other.d; }

private:
    QString qmlAvatarId() const { return d->avatarId.value_or(QString()); }
    QString qmlDiscriminator() const { return d->discriminator.value_or(QString()); }
    QString qmlStatusText() const { return d->statusText.value_or(QString()); }
    // Empty text here can mean that no presence is known, so QML cannot tell the two apart.
    QString qmlPresence() const { return d->presence.value_or(QString()); }

    // Set by both constructors; a moved-from user holds null until it is assigned again.
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
