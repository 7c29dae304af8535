/*
 * Recognises one refusal by error type, status and JSON body, in that order, each test relying on
 * the one before. The exception_ptr overload rethrows to get at the object and passes it to the
 * reference overload.
 */
#include "core/api/content_filter_error.h"

#include "core/api/http_error.h"

namespace zuvo {

bool isContentBlocked(const std::exception &error)
{
    const auto *httpError = dynamic_cast<const HttpError *>(&error);
    if (!httpError || httpError->statusCode() != 422)
        return false;
    const boost::json::object *body = httpError->body().if_object();
    if (!body)
        return false;
    const boost::json::value *type = body->if_contains("type");
    // get_string requires a value that is a string, so is_string has to come first.
    return type && type->is_string() && type->get_string() == "ContentBlocked";
}

bool isContentBlocked(const std::exception_ptr &error)
{
    // std::rethrow_exception must not be given a null pointer.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return isContentBlocked(caught);
    } catch (...) {
        return false;
    }
}

} // namespace zuvo
