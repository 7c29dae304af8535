/*
 * Connects the sign-in page's callbacks to a session scope. forAppState() stores lambdas that hold
 * the scope weakly, and the asynchronous ones pass it on to the coroutines above, which look up
 * the client or auth controller when they run. If the scope is gone by then, the lookup throws and
 * the error reaches whoever awaits the task.
 */
#include "core/api/stoat_client.h"
#include "features/auth/login_page_state.h"
#include "state/app_state.h"
#include "state/auth_controller.h"

#include <stdexcept>

namespace zuvo {

namespace {

// Calls fail once the session scope is gone.
StoatClient &clientOf(const QPointer<AppState> &state)
{
    if (!state)
        throw std::runtime_error("no session scope");
    return *state->stoatClient();
}

AuthController &authOf(const QPointer<AppState> &state)
{
    if (!state || !state->auth())
        throw std::runtime_error("no session scope");
    return *state->auth();
}

// A free coroutine with parameters by value keeps them in its own frame. Were the lambda itself
// the coroutine, its captured state would live in the closure and be lost if that closure went
// away during the wait.
QCoro::Task<QrTicket> createQrTicket(QPointer<AppState> state)
{
    co_return co_await clientOf(state).createQrTicket();
}

QCoro::Task<boost::json::object> fetchQrStatus(QPointer<AppState> state, QString ticket)
{
    co_return co_await clientOf(state).fetchQrStatus(std::move(ticket));
}

QCoro::Task<bool> loginByQrSession(QPointer<AppState> state, QString host,
                                   boost::json::object session)
{
    co_return co_await authOf(state).loginByQrSession(std::move(host), std::move(session));
}

QCoro::Task<bool> loginByPhone(QPointer<AppState> state, QString host, QString phone, QString code)
{
    co_return co_await authOf(state).loginByPhone(std::move(host), std::move(phone),
                                                  std::move(code));
}

QCoro::Task<bool> login(QPointer<AppState> state, QString host, QString account, QString password)
{
    co_return co_await authOf(state).login(std::move(host), std::move(account),
                                           std::move(password));
}

QCoro::Task<std::optional<QString>> sendSmsCode(QPointer<AppState> state, QString phone)
{
    co_return co_await authOf(state).sendSmsCode(std::move(phone));
}

} // namespace

LoginOperations LoginOperations::forAppState(AppState *appState)
{
    LoginOperations operations;
    // Without a scope the callbacks stay empty, and callers must test each one before calling it.
    if (!appState)
        return operations;
    const QPointer<AppState> state(appState);
    // The two synchronous callbacks don't throw when the scope is gone: this one answers an empty
    // host, and setInstanceConfig does nothing.
    operations.currentHost = [state] {
        return state ? state->instanceConfig().host() : QString();
    };
    operations.setInstanceConfig = [state](const InstanceConfig &config) {
        if (state)
            state->setInstanceConfig(config);
    };
    operations.createQrTicket = [state] {
        // The namespace is needed here: inside this member function the plain name would find the
        // struct's field of the same name.
        return zuvo::createQrTicket(state);
    };
    operations.fetchQrStatus = [state](QString ticket) {
        return zuvo::fetchQrStatus(state, std::move(ticket));
    };
    operations.loginByQrSession = [state](QString host, boost::json::object session) {
        return zuvo::loginByQrSession(state, std::move(host), std::move(session));
    };
    operations.loginByPhone = [state](QString host, QString phone, QString code) {
        return zuvo::loginByPhone(state, std::move(host), std::move(phone), std::move(code));
    };
    operations.login = [state](QString host, QString account, QString password) {
        return zuvo::login(state, std::move(host), std::move(account), std::move(password));
    };
    operations.sendSmsCode = [state](QString phone) {
        return zuvo::sendSmsCode(state, std::move(phone));
    };
    return operations;
}

} // namespace zuvo
