#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// A frame of the event link is JSON text holding one object. Anything else
// gives nothing and a "[WS]" log line saying why.
std::optional<boost::json::object> decodeTextFrame(QStringView text);
// A binary frame must hold the same text as UTF-8, whole.
std::optional<boost::json::object> decodeBinaryFrame(QByteArrayView bytes);

} // namespace zuvo
