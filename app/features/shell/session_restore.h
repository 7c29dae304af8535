#pragma once

#include "features/shell/root_view_state.h"

#include <vector>

namespace zuvo {

class AppState;

// What a session scope adds to the start-up restore: its stored session,
// theme mode and font scale come back beside the consent read, each as one
// step; a step whose session has gone fails.
std::vector<RootViewState::RestoreStep> sessionRestoreSteps(AppState *session);

} // namespace zuvo
