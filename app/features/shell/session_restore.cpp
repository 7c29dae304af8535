/*
 * Turns a session into the three restore steps that RootViewState runs beside its consent read,
 * each holding a guarded pointer that is checked when the step runs.
 */
#include "features/shell/session_restore.h"

#include "core/api/stoat_client.h"
#include "state/app_state.h"
#include "state/local/font_scale_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QPointer>
#include <stdexcept>

namespace zuvo {

namespace {

// Throws in place of dereferencing null; the exception surfaces in the step's task, where
// runStep() counts it as a failed restore.
AppState &scope(const QPointer<AppState> &session)
{
    if (!session)
        throw std::runtime_error("no session scope");
    return *session;
}

QCoro::Task<void> restoreSignedIn(QPointer<AppState> session)
{
    co_await scope(session).auth()->restore();
}

QCoro::Task<void> restoreThemeMode(QPointer<AppState> session)
{
    co_await scope(session).themeMode()->restore();
}

QCoro::Task<void> restoreFontScale(QPointer<AppState> session)
{
    co_await scope(session).fontScale()->restore();
}

} // namespace

std::vector<RootViewState::RestoreStep> sessionRestoreSteps(AppState *session)
{
    // The theme follows the session's mode and scale by itself.
    const QPointer<AppState> scoped(session);
    // The lambdas pass the pointer by value into the coroutine's frame, so a running task does not
    // refer back to its lambda.
    return { [scoped] { return restoreSignedIn(scoped); },
             [scoped] { return restoreThemeMode(scoped); },
             [scoped] {
                 return restoreFontScale(scoped);
             } };
}

} // namespace zuvo
