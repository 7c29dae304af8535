/*
 * Feeds the root view from the application state: the host and the session flag are pushed once
 * during wiring and again on each change signal. Slow work is handed over as steps that run when
 * the view calls them, so they hold guarded pointers and test them at that moment. The theme gets
 * the same treatment as the view, an initial push followed by a connection.
 */
#include "core/entry/root_view_wiring.h"

#include "core/api/stoat_client.h"
#include "core/theme/zuvo_theme.h"
#include "features/shell/root_view_state.h"
#include "state/app_state.h"
#include "state/local/font_scale_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QPointer>

#include <stdexcept>

namespace zuvo {

namespace {

// Takes the pointer by value so the coroutine frame owns its copy. A vanished state or auth
// controller is an error here, while the preference steps below just finish.
QCoro::Task<void> restoreSession(QPointer<AppState> state)
{
    if (!state || !state->auth())
        throw std::runtime_error("no session scope");
    co_await state->auth()->restore();
}

QCoro::Task<void> restoreThemeMode(QPointer<ThemeModeController> controller)
{
    if (controller)
        co_await controller->restore();
}

QCoro::Task<void> restoreFontScale(QPointer<FontScaleController> controller)
{
    if (controller)
        co_await controller->restore();
}

QCoro::Task<std::optional<QString>> fetchMinVersion(QPointer<AppState> state)
{
    // The client is looked up when the check runs, not when it is wired, so a client replaced in
    // between is the one used.
    if (!state || !state->stoatClient())
        co_return std::nullopt;
    co_return co_await state->stoatClient()->fetchMinVersion();
}

} // namespace

void wireRootView(RootViewState &view, AppState &appState, RootViewPreferences preferences)
{
    const auto showHost = [&view, &appState] { view.setInstanceHost(appState.instanceConfig().host()); };
    showHost();
    QObject::connect(&appState, &AppState::instanceConfigChanged, &view, showHost);

    // Must not be null: showSession() reads its state immediately.
    AuthController *auth = appState.auth();
    const auto showSession = [&view, auth] { view.setHasSession(auth->state().signedIn()); };
    showSession();
    // With the view as context object, the connection ends when the view is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(auth, &AuthController::stateChanged, &view, showSession);

    const QPointer<AppState> state(&appState);
    view.addRestoreStep([state] { return restoreSession(state); });

    if (ThemeModeController *themeMode = preferences.themeMode) {
        const QPointer<ThemeModeController> controller(themeMode);
        view.addRestoreStep([controller] { return restoreThemeMode(controller); });
        // Without a theme the mode is still restored; only the link to the theme is left out.
        if (ZuvoTheme *theme = preferences.theme) {
            const auto apply = [theme, themeMode] { theme->setMode(themeMode->state()); };
            apply();
            // The raw pointers in the lambda are the sender and the context, and the connection
            // goes when either one does.
            QObject::connect(themeMode, &ThemeModeController::stateChanged, theme, apply);
        }
    }
    if (FontScaleController *fontScale = preferences.fontScale) {
        const QPointer<FontScaleController> controller(fontScale);
        view.addRestoreStep([controller] { return restoreFontScale(controller); });
        if (ZuvoTheme *theme = preferences.theme) {
            const auto apply = [theme, fontScale] { theme->setFontScale(fontScale->state()); };
            apply();
            QObject::connect(fontScale, &FontScaleController::stateChanged, theme, apply);
        }
    }

    view.setMinVersionFetch([state] { return fetchMinVersion(state); });
}

} // namespace zuvo
