#include "features/auth/login_page_state.h"

#include "state/app_state.h"

namespace zuvo {

LoginOperations LoginOperations::forAppState(AppState *appState)
{
    LoginOperations operations;
    if (!appState)
        return operations;
    const QPointer<AppState> state(appState);
    operations.currentHost = [state] { return state ? state->instanceConfig().host() : QString(); };
    operations.setInstanceConfig = [state](const InstanceConfig &config) {
        if (state)
            state->setInstanceConfig(config);
    };
    return operations;
}

} // namespace zuvo
