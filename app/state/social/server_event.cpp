#include "state/social/server_event.h"

#include "core/models/json_reader.h"

namespace zuvo::server_event {

std::optional<QString> text(const boost::json::object &event, std::string_view key)
{
    return json::convertedText(event, key);
}

QString type(const boost::json::object &event)
{
    return text(event, "type").value_or(QString());
}

std::optional<QString> channelId(const boost::json::object &event)
{
    std::optional<QString> channel = text(event, "channel");
    if (channel && channel->isEmpty())
        return std::nullopt;
    return channel;
}

QStringList mentions(const boost::json::object &event)
{
    QStringList ids;
    const boost::json::value *value = json::field(event, "mentions");
    if (!value || !value->is_array())
        return ids;
    for (const boost::json::value &id : value->get_array())
        ids.append(json::textOf(id));
    return ids;
}

} // namespace zuvo::server_event
