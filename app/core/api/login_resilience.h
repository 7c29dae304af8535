#pragma once

#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/async/wait_at_least.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>

namespace zuvo {

// The limits of the password and phone-code sign-in requests.
struct SignInTimings
{
    std::chrono::milliseconds connect {
        20000
    }; // raised by the main connection's request interceptor
    std::chrono::milliseconds send { 20000 };
    std::chrono::milliseconds receive { 20000 };
    std::chrono::milliseconds retryDelay {
        500
    }; // before the one retry after a connection time-out
};

// Request options of a sign-in: its send and receive limits, no headers (so
// never the session token).
HttpOptions loginRequestOptions(const SignInTimings &timings = {});

// Runs a sign-in request; when it fails with a connection time-out, waits and
// runs it once more, and that attempt's result or error is final. Any other
// error is raised at once.
//
// `operation` is called once per attempt and must give a fresh task. It is
// not itself a coroutine, so it may capture; a request through
// HttpClient::sendVia stays safe when the client goes during the wait.
template<typename T>
QCoro::Task<T> requestLogin(std::function<QCoro::Task<T>()> operation,
                            std::chrono::milliseconds retryDelay = SignInTimings {}.retryDelay)
{
    try {
        co_return co_await operation();
    } catch (const HttpError &error) {
        if (error.kind() != HttpErrorKind::connectionTimeout)
            throw;
    }
    co_await waitAtLeast(retryDelay);
    co_return co_await operation();
}

// The text a failed sign-in shows to the user.
QString loginErrorMessage(const std::exception &error);
QString loginErrorMessage(const std::exception_ptr &error);

} // namespace zuvo
