#pragma once

#include <exception>

namespace zuvo {

// Whether a failure is the content filter refusing a message: the HTTP
// client's error with an answer of status 422 whose body is a JSON object
// with "type" equal to "ContentBlocked".
bool isContentBlocked(const std::exception &error);
bool isContentBlocked(const std::exception_ptr &error);

} // namespace zuvo
