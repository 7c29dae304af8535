/*
 * Converts the notification preferences to and from JSON and makes changed copies of them. The
 * values sit in a shared const block, so copying a NotificationSettings copies one pointer, and
 * copyWith() has to build a new block to change anything. Reading goes through the helpers at the
 * top, which settle absent members and odd numbers before the block is made.
 */
#include "state/local/notification_settings.h"

#include "core/models/json_reader.h"

#include <limits>

namespace zuvo {

namespace {

OrderedMap<QString> readLevels(const boost::json::object &json, std::string_view key)
{
    OrderedMap<QString> levels;
    // A null result leaves the map empty, which means that no id has a level of its own.
    if (const boost::json::object *object = json::nested(json, key)) {
        for (const auto &entry : *object)
            levels.insert(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())),
                          json::textOf(entry.value()));
    }
    return levels;
}

std::optional<int> readBound(const boost::json::object &json, std::string_view key)
{
    const boost::json::value *value = json::field(json, key);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = json::truncatedInteger(*value);
    if (!number)
        throw JsonTypeError("\"" + std::string(key) + "\" must be a number");
    // Limits the number before narrowing it: 3000000000 becomes 2147483647 instead of wrapping to
    // a negative minute.
    return int(qBound(qint64(std::numeric_limits<int>::min()), *number,
                      qint64(std::numeric_limits<int>::max())));
}

boost::json::object writeLevels(const OrderedMap<QString> &levels)
{
    boost::json::object object;
    for (const auto &[id, level] : levels)
        object[id.toStdString()] = json::toJsonString(level);
    return object;
}

boost::json::value writeBound(const std::optional<int> &bound)
{
    return bound ? boost::json::value(std::int64_t(*bound)) : boost::json::value(nullptr);
}

} // namespace

NotificationSettings::NotificationSettings()
{
    // One block serves every default-constructed object; its fields are const, so no holder can
    // change another's defaults.
    static const std::shared_ptr<const Fields> defaults = std::make_shared<const Fields>();
    d = defaults;
}

NotificationSettings::NotificationSettings(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{ }

NotificationSettings NotificationSettings::fromJson(const boost::json::object &json)
{
    return NotificationSettings(Fields {
        .serverLevel = readLevels(json, "server"),
        .channelLevel = readLevels(json, "channel"),
        .dndStart = readBound(json, "dndStart"),
        .dndEnd = readBound(json, "dndEnd"),
        .soundEnabled = json::strictFlag(json, "sound", true),
        .vibrationEnabled = json::strictFlag(json, "vibration", true),
    });
}

NotificationSettings NotificationSettings::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

boost::json::object NotificationSettings::toJson() const
{
    boost::json::object object;
    object["server"] = writeLevels(d->serverLevel);
    object["channel"] = writeLevels(d->channelLevel);
    object["dndStart"] = writeBound(d->dndStart);
    object["dndEnd"] = writeBound(d->dndEnd);
    object["sound"] = d->soundEnabled;
    object["vibration"] = d->vibrationEnabled;
    return object;
}

NotificationSettings NotificationSettings::copyWith(Changes changes) const
{
    // Changes go into a copy, because other objects may share *d.
    Fields fields = *d;
    if (changes.channelLevel)
        fields.channelLevel = std::move(*changes.channelLevel);
    // The outer optional tells whether to change the bound, the inner one is the new bound. With
    // 420 set, an empty outer keeps 420, while an engaged outer holding nullopt clears it.
    if (changes.dndEnd)
        fields.dndEnd = *changes.dndEnd;
    if (changes.dndStart)
        fields.dndStart = *changes.dndStart;
    if (changes.serverLevel)
        fields.serverLevel = std::move(*changes.serverLevel);
    if (changes.soundEnabled)
        fields.soundEnabled = *changes.soundEnabled;
    if (changes.vibrationEnabled)
        fields.vibrationEnabled = *changes.vibrationEnabled;
    return NotificationSettings(std::move(fields));
}

QVariant NotificationSettings::dndStartForViews() const
{
    // The test is for presence, not for the value: a bound of 0 (midnight) gives a valid QVariant,
    // an unset one an invalid QVariant.
    return d->dndStart ? QVariant(*d->dndStart) : QVariant();
}

QVariant NotificationSettings::dndEndForViews() const
{
    return d->dndEnd ? QVariant(*d->dndEnd) : QVariant();
}

} // namespace zuvo
