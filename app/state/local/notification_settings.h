#pragma once

#include "core/models/ordered_map.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// Notification levels; stored levels may also hold texts of older versions.
namespace notification_levels {
inline const QString all = QStringLiteral("all"); // every message notifies and counts
inline const QString mentions = QStringLiteral("mentions"); // only messages that mention the user
inline const QString none = QStringLiteral("none"); // nothing
} // namespace notification_levels

// The user's notification preferences on this device: levels per space and
// per channel, the do-not-disturb window and the sound and vibration flags.
class NotificationSettings
{
    Q_GADGET
    Q_PROPERTY(QVariant dndStart READ dndStartForViews CONSTANT)
    Q_PROPERTY(QVariant dndEnd READ dndEndForViews CONSTANT)
    Q_PROPERTY(bool soundEnabled READ soundEnabled CONSTANT)
    Q_PROPERTY(bool vibrationEnabled READ vibrationEnabled CONSTANT)

public:
    struct Fields
    {
        OrderedMap<QString> serverLevel; // space id → level of its channels
        OrderedMap<QString> channelLevel; // channel id → level; overrides its space's
        std::optional<int> dndStart; // minutes after local midnight
        std::optional<int> dndEnd; // exclusive
        bool soundEnabled = true; // also reported to the server
        bool vibrationEnabled = true; // kept, not used on the desktop
    };

    // Each field given replaces the one of the copy; a bound given as an
    // empty optional switches it off.
    struct Changes
    {
        std::optional<OrderedMap<QString>> channelLevel = std::nullopt;
        std::optional<std::optional<int>> dndEnd = std::nullopt;
        std::optional<std::optional<int>> dndStart = std::nullopt;
        std::optional<OrderedMap<QString>> serverLevel = std::nullopt;
        std::optional<bool> soundEnabled = std::nullopt;
        std::optional<bool> vibrationEnabled = std::nullopt;
    };

    NotificationSettings(); // the defaults
    explicit NotificationSettings(Fields fields);

    // Missing or null members take their defaults; a member of another kind
    // throws JsonTypeError. Map keys and values are taken as text, bounds cut
    // to whole numbers.
    static NotificationSettings fromJson(const boost::json::object &json);
    static NotificationSettings fromJson(const boost::json::value &json);
    // All six keys in order; an unset bound as null.
    boost::json::object toJson() const;

    NotificationSettings copyWith(Changes changes) const;

    const OrderedMap<QString> &serverLevel() const { return d->serverLevel; }
    const OrderedMap<QString> &channelLevel() const { return d->channelLevel; }
    const std::optional<int> &dndStart() const { return d->dndStart; }
    const std::optional<int> &dndEnd() const { return d->dndEnd; }
    bool soundEnabled() const { return d->soundEnabled; }
    bool vibrationEnabled() const { return d->vibrationEnabled; }
    const Fields &fields() const { return *d; }

private:
    QVariant dndStartForViews() const;
    QVariant dndEndForViews() const;

    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
