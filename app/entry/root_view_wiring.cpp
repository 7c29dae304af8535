/*
 * Ties the root view to the session scope. Values are pushed into the view once now and again on
 * each change signal, while restoring and the version check are handed over as callables that the
 * view starts later. Those callables hold a guarded pointer, because the scope may be gone by the
 * time they run.
 */
#include "entry/root_view_wiring.h"

#include "core/api/stoat_client.h"
#include "features/shell/root_view_state.h"
#include "state/app_state.h"
#include "state/local/font_scale_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QPointer>
#include <stdexcept>

namespace zuvo {

namespace {

// Inside a coroutine the exception is kept in the task and reaches whoever awaits it, so a restore
// step without a scope counts as failed, not as done.
AppState &scope(const QPointer<AppState> &state)
{
    if (!state)
        throw std::runtime_error("no session scope");
    return *state;
}

QCoro::Task<void> restoreSession(QPointer<AppState> state)
{
    co_await scope(state).auth()->restore();
}

QCoro::Task<void> restoreThemeMode(QPointer<AppState> state)
{
    co_await scope(state).themeMode()->restore();
}

QCoro::Task<void> restoreFontScale(QPointer<AppState> state)
{
    co_await scope(state).fontScale()->restore();
}

QCoro::Task<std::optional<QString>> fetchMinVersion(QPointer<AppState> state)
{
    // Unlike the restore steps, a missing scope or client is no error here: the result is simply
    // no minimum version.
    if (!state || !state->stoatClient())
        co_return std::nullopt;
    co_return co_await state->stoatClient()->fetchMinVersion();
}

} // namespace

void wireRootView(RootViewState &view, AppState &appState)
{
    const auto showHost = [&view, &appState] {
        view.setInstanceHost(appState.instanceConfig().host());
    };
    showHost();
    // The view is the context object, so the connection ends with it and the captured reference is
    // not used afterwards.
    QObject::connect(&appState, &AppState::instanceConfigChanged, &view, showHost);

    AuthController *auth = appState.auth();
    const auto showSession = [&view, auth] {
        view.setHasSession(auth->state().signedIn());
    };
    showSession();
    QObject::connect(auth, &AuthController::stateChanged, &view, showSession);

    // The theme follows the session scope's mode and scale by itself.
    const QPointer<AppState> state(&appState);
    view.addRestoreStep([state] { return restoreSession(state); });
    view.addRestoreStep([state] { return restoreThemeMode(state); });
    view.addRestoreStep([state] { return restoreFontScale(state); });
    view.setMinVersionFetch([state] { return fetchMinVersion(state); });
}

} // namespace zuvo
