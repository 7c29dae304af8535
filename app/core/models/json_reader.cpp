/*
 * Turns parsed JSON into Qt values under a few strictness rules. Lookups by key start at field(),
 * which folds missing and null into nullptr, so absence is settled before the kind is tested.
 * Strict readers send a wrong kind to fail(), which throws; converting readers go through textOf()
 * instead. Returned pointers and references lead into the caller's JSON, so they last only while
 * that JSON lives and is not modified.
 */
#include "core/models/json_reader.h"

#include <QLocale>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <limits>

namespace zuvo::json {

namespace {

// The three numeric kinds share one name because readers of numbers accept them all.
const char *kindName(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return "null";
    case boost::json::kind::bool_:
        return "bool";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return "number";
    case boost::json::kind::string:
        return "string";
    case boost::json::kind::array:
        return "array";
    case boost::json::kind::object:
        return "object";
    }
    return "unknown";
}

// Being noreturn lets callers go straight on to use the value as the expected kind. A number under
// "name" where text is due gives: "name": expected string, got number.
[[noreturn]] void fail(std::string_view key, const char *expected, const boost::json::value &value)
{
    throw JsonTypeError("\"" + std::string(key) + "\": expected " + expected + ", got "
                        + kindName(value));
}

// Casting a double outside the qint64 range is undefined behaviour, so the limits are tested
// before the cast. For example, -2.7 becomes -2, 1e30 becomes the maximum and NaN becomes 0.
qint64 saturate(double number)
{
    const double truncated = std::trunc(number);
    if (std::isnan(truncated))
        return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    if (truncated >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // -2^63 is itself the minimum, so equality loses nothing here.
    if (truncated <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(truncated);
}

} // namespace

const boost::json::value *field(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || value->is_null())
        return nullptr;
    return value;
}

QString toQString(const boost::json::string &text)
{
    // The explicit length keeps text after an embedded NUL character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::json::string toJsonString(const QString &text)
{
    // Needs a name of its own: the view below points into these bytes until the JSON string has
    // copied them.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

boost::json::array toJsonArray(const QStringList &texts)
{
    boost::json::array array;
    array.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        array.emplace_back(toJsonString(text));
    return array;
}

QString textOf(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return QStringLiteral("null");
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_:
        // Uses the fewest digits that read back as the same double: 0.1 gives "0.1" and 2.0 gives
        // "2".
        return QString::number(value.get_double(), 'g', QLocale::FloatingPointShortest);
    case boost::json::kind::string:
        return toQString(value.get_string());
    case boost::json::kind::array:
    case boost::json::kind::object:
        return QString::fromStdString(boost::json::serialize(value));
    }
    return QString();
}

// There is no key to report at this level, so the message carries "(value)". The result refers
// into the argument, which must outlive it.
const boost::json::object &asObject(const boost::json::value &value)
{
    if (!value.is_object())
        fail("(value)", "object", value);
    return value.get_object();
}

std::optional<QString> strictText(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "string", *value);
    return toQString(value->get_string());
}

QString strictText(const boost::json::object &object, std::string_view key, const QString &fallback)
{
    return strictText(object, key).value_or(fallback);
}

// A null field gives nullopt, not the text "null"; that text comes from handing textOf() a null
// directly, as textList() does for array elements.
std::optional<QString> convertedText(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return std::nullopt;
    return textOf(*value);
}

QString convertedText(const boost::json::object &object, std::string_view key,
                      const QString &fallback)
{
    return convertedText(object, key).value_or(fallback);
}

bool strictFlag(const boost::json::object &object, std::string_view key, bool fallback)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return fallback;
    if (!value->is_bool())
        fail(key, "bool", *value);
    return value->get_bool();
}

// Other kinds are not converted: the number 1 and the string "true" both read as false.
bool equalsTrue(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = field(object, key);
    return value && value->is_bool() && value->get_bool();
}

const boost::json::array *strictArray(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return nullptr;
    if (!value->is_array())
        fail(key, "array", *value);
    return &value->get_array();
}

// Each element yields one entry, so positions match the array: [1, null, "a"] gives "1", "null",
// "a". A missing key gives an empty list.
QStringList textList(const boost::json::object &object, std::string_view key)
{
    QStringList result;
    if (const boost::json::array *array = strictArray(object, key)) {
        result.reserve(qsizetype(array->size()));
        for (const boost::json::value &element : *array)
            result.append(textOf(element));
    }
    return result;
}

QStringList strictTextList(const boost::json::object &object, std::string_view key)
{
    QStringList result;
    if (const boost::json::array *array = strictArray(object, key)) {
        result.reserve(qsizetype(array->size()));
        for (const boost::json::value &element : *array) {
            // A null element fails too, unlike a null field. The error names the array's key
            // together with the element's kind.
            if (!element.is_string())
                fail(key, "array of strings", element);
            result.append(toQString(element.get_string()));
        }
    }
    return result;
}

// Skipped elements leave no gap, so an index in the result may differ from the index in the array.
// The pointers belong to the passed object.
QList<const boost::json::object *> objectList(const boost::json::object &object,
                                              std::string_view key)
{
    QList<const boost::json::object *> result;
    if (const boost::json::array *array = strictArray(object, key)) {
        for (const boost::json::value &element : *array) {
            if (element.is_object())
                result.append(&element.get_object());
        }
    }
    return result;
}

const boost::json::object *nested(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return nullptr;
    if (!value->is_object())
        fail(key, "object", *value);
    return &value->get_object();
}

std::optional<qint64> truncatedInteger(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return value.get_int64();
    case boost::json::kind::uint64:
        // Compared as unsigned before the cast, since a value such as 2^63 would otherwise turn
        // negative; it is capped at 2^63 - 1.
        return value.get_uint64() > quint64(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : qint64(value.get_uint64());
    case boost::json::kind::double_:
        return saturate(value.get_double());
    default:
        // Booleans and numeric strings such as "12" end here as well.
        return std::nullopt;
    }
}

qint64 truncatedInteger(const boost::json::object &object, std::string_view key, qint64 fallback)
{
    const boost::json::value *value = field(object, key);
    if (!value)
        return fallback;
    // Absence was handled above, so an empty result can only mean a wrong kind, which throws
    // instead of using the fallback.
    const std::optional<qint64> number = truncatedInteger(*value);
    if (!number)
        fail(key, "number", *value);
    return *number;
}

} // namespace zuvo::json
