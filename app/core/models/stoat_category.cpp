/*
 * Converts channel groups between JSON and shared immutable fields; reading is lenient about the
 * id and title but strict about the channel list.
 */
#include "core/models/stoat_category.h"

#include "core/models/json_reader.h"

#include <boost/json/array.hpp>

namespace zuvo {

StoatCategory::StoatCategory()
{
    // Shared by all default-made categories, which therefore compare as the same object.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatCategory::StoatCategory(Fields fields) : d(std::make_shared<const Fields>(std::move(fields)))
{ }

StoatCategory StoatCategory::fromJson(const boost::json::object &json)
{
    // A numeric title is converted to text, while a non-string channel entry throws. A missing
    // list reads as empty.
    return StoatCategory(Fields {
        .id = json::convertedText(json, "id", QString()),
        .title = json::convertedText(json, "title", QStringLiteral("未命名分组")),
        .channelIds = json::strictTextList(json, "channels"),
    });
}

StoatCategory StoatCategory::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

boost::json::object StoatCategory::toJson() const
{
    boost::json::object object;
    object["id"] = json::toJsonString(d->id);
    object["title"] = json::toJsonString(d->title);
    // Array order carries the display order, so it must be kept.
    object["channels"] = json::toJsonArray(d->channelIds);
    return object;
}

} // namespace zuvo
