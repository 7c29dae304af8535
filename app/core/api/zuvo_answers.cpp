/*
 * Shared helpers for building request addresses and for checking decoded JSON answers before their
 * values are used. The two address functions join a configured base and a path. The body functions
 * turn a JSON value into an object, text or int. detailText reads an error body leniently, giving
 * nothing where requiredText would throw.
 */
#include "core/api/zuvo_answers.h"

#include "core/models/json_reader.h"

#include <limits>

namespace zuvo::answers {

QString zuvoUrl(const InstanceConfig &config, const QString &path)
{
    // Plain concatenation: no slash is inserted, so the path brings its own leading one.
    return config.zuvoBase() + path;
}

QString adminUrl(const InstanceConfig &config, const QString &path)
{
    return config.adminApiBase() + path;
}

bool isEmpty(const boost::json::value &answer)
{
    if (answer.is_null())
        return true;
    // if_string gives null for other types, so 0, false and {} count as real answers.
    const boost::json::string *text = answer.if_string();
    return text && json::toQString(*text).trimmed().isEmpty();
}

const boost::json::object &object(const boost::json::value &answer)
{
    return json::asObject(answer);
}

// Returns a copy, so the result may outlive the answer.
boost::json::object objectOrEmpty(const boost::json::value &answer)
{
    if (isEmpty(answer))
        return {};
    return json::asObject(answer);
}

QString requiredText(const boost::json::object &answer, std::string_view key)
{
    const std::optional<QString> text = json::strictText(answer, key);
    if (!text)
        throw JsonTypeError("\"" + std::string(key) + "\": expected string, got nothing");
    return *text;
}

int clampToInt(qint64 number)
{
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    return int(qBound(qint64(std::numeric_limits<int>::min()), number,
                      qint64(std::numeric_limits<int>::max())));
}

std::optional<QString> detailText(const HttpError &error)
{
    const boost::json::object *body = error.body().if_object();
    if (!body)
        return std::nullopt;
    const boost::json::value *detail = body->if_contains("detail");
    // A detail that is a list or object is passed over; an empty string still comes back as a
    // text.
    if (!detail || !detail->is_string())
        return std::nullopt;
    return json::toQString(detail->get_string());
}

} // namespace zuvo::answers
