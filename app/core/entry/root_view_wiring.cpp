#include "core/entry/root_view_wiring.h"

#include "features/shell/root_view_state.h"
#include "state/app_state.h"

namespace zuvo {

void wireRootView(RootViewState &view, AppState &appState)
{
    const auto showHost = [&view, &appState] { view.setInstanceHost(appState.instanceConfig().host()); };
    showHost();
    QObject::connect(&appState, &AppState::instanceConfigChanged, &view, showHost);

    AuthController *auth = appState.auth();
    const auto showSession = [&view, auth] { view.setHasSession(auth->state().signedIn()); };
    showSession();
    QObject::connect(auth, &AuthController::stateChanged, &view, showSession);
}

} // namespace zuvo
