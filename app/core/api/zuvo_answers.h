#pragma once

#include "config/instance_config.h"
#include "core/api/http_error.h"

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

// Reading the answers of the extension and admin APIs. Shapes that the
// client relies on raise JsonTypeError when an answer breaks them.
namespace zuvo::answers {

// The extension API address of a path ("/auth/qr/create").
QString zuvoUrl(const InstanceConfig &config, const QString &path);
// The public admin API address of a path ("/public/voice/rooms").
QString adminUrl(const InstanceConfig &config, const QString &path);

// An answer without a body: JSON null, or text that is empty or blank.
bool isEmpty(const boost::json::value &answer);

// The answer, which must be a JSON object.
const boost::json::object &object(const boost::json::value &answer);

// The answer as an object; an empty answer gives an empty object.
boost::json::object objectOrEmpty(const boost::json::value &answer);

// A text the answer must hold: a JSON string, else JsonTypeError (also when
// it is missing or null).
QString requiredText(const boost::json::object &answer, std::string_view key);

// A whole number that the client keeps as int (seconds, counts).
int clampToInt(qint64 number);

// The "detail" text of an error answer that carries one, for the user.
std::optional<QString> detailText(const HttpError &error);

} // namespace zuvo::answers
