/*
 * Builds sessions from JSON and writes them back under the same four keys. Copies of a session
 * share one immutable set of fields.
 */
#include "core/models/session.h"

#include "core/models/json_reader.h"

namespace zuvo {

Session::Session()
{
    // Default-made sessions share this object, so their getters have something to read and
    // isSameAs() holds between them.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

Session::Session(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) { }

Session Session::fromJson(const boost::json::object &json)
{
    // A missing key reads as empty text, but a value of another kind throws.
    return Session(Fields {
        .id = json::strictText(json, "_id", QString()),
        .userId = json::strictText(json, "user_id", QString()),
        .token = json::strictText(json, "token", QString()),
        .name = json::strictText(json, "name", QString()),
    });
}

Session Session::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

boost::json::object Session::toJson() const
{
    boost::json::object object;
    object["_id"] = json::toJsonString(d->id);
    object["user_id"] = json::toJsonString(d->userId);
    // The result contains the secret token, so it must stay out of logs too.
    object["token"] = json::toJsonString(d->token);
    object["name"] = json::toJsonString(d->name);
    return object;
}

} // namespace zuvo
