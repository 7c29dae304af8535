#pragma once

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace zuvo {

// Raised when a field that must have one kind of JSON value holds another.
// Readers never catch it: a caller reading many rows decides whether one bad
// row fails them all.
class JsonTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The reading rules every model field goes through. A missing key and a null
// value are the same thing and never fail.
namespace json {

// The value under `key`, or nullptr when it is missing or null.
const boost::json::value *field(const boost::json::object &object, std::string_view key);

// The text form of any value: strings as they are, integers in decimal,
// fractions in their shortest form, booleans as "true"/"false", null as
// "null", arrays and objects as compact JSON.
QString textOf(const boost::json::value &value);

// The value itself must be an object.
const boost::json::object &asObject(const boost::json::value &value);

// Strict text: a JSON string, else JsonTypeError.
std::optional<QString> strictText(const boost::json::object &object, std::string_view key);
QString strictText(const boost::json::object &object, std::string_view key,
                   const QString &fallback);

// Converted text: any value's text form.
std::optional<QString> convertedText(const boost::json::object &object, std::string_view key);
QString convertedText(const boost::json::object &object, std::string_view key,
                      const QString &fallback);

// Strict flag: a JSON boolean, else JsonTypeError.
bool strictFlag(const boost::json::object &object, std::string_view key, bool fallback);

// Equals-true flag: true only for the boolean true; never fails.
bool equalsTrue(const boost::json::object &object, std::string_view key);

// Text list: a JSON array (else JsonTypeError), each element's text form.
QStringList textList(const boost::json::object &object, std::string_view key);

// Strict text list: a JSON array of strings; any other element fails.
QStringList strictTextList(const boost::json::object &object, std::string_view key);

// A JSON array, else JsonTypeError; nullptr when missing.
const boost::json::array *strictArray(const boost::json::object &object, std::string_view key);

// Object list: a JSON array (else JsonTypeError) whose object elements are
// returned in order; other elements are skipped.
QList<const boost::json::object *> objectList(const boost::json::object &object,
                                              std::string_view key);

// Nested: a JSON object (else JsonTypeError); nullptr when missing.
const boost::json::object *nested(const boost::json::object &object, std::string_view key);

// A JSON number truncated toward zero and limited to 64 bits, else
// JsonTypeError.
qint64 truncatedInteger(const boost::json::object &object, std::string_view key, qint64 fallback);

// A number value truncated toward zero and limited to 64 bits; nullopt when
// the value is not a number.
std::optional<qint64> truncatedInteger(const boost::json::value &value);

// UTF-8 string of a JSON string value.
QString toQString(const boost::json::string &text);
boost::json::string toJsonString(const QString &text);
// A JSON array of strings, in the list's order.
boost::json::array toJsonArray(const QStringList &texts);

} // namespace json
} // namespace zuvo
