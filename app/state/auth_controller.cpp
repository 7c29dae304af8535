#include "state/auth_controller.h"

#include "state/app_state.h"

namespace zuvo {

AuthController::AuthController(AppState &appState, SafeStorage storage, SessionOptions options,
                               QObject *parent)
    : QObject(parent), m_appState(appState), m_storage(std::move(storage)), m_options(std::move(options))
{
}

AuthController::~AuthController() = default;

void AuthController::publish(AuthState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

} // namespace zuvo
