#pragma once

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <string_view>

namespace zuvo::server_event {

// The members the local state reads of the server's events, each as text;
// none when missing or null.
std::optional<QString> text(const boost::json::object &event, std::string_view key);

// The event's "type", or the empty text.
QString type(const boost::json::object &event);

// The event's "channel"; none when missing, null or empty.
std::optional<QString> channelId(const boost::json::object &event);

// The ids of a "Message" event's "mentions", each as text; empty when the
// member is missing or not an array.
QStringList mentions(const boost::json::object &event);

} // namespace zuvo::server_event
