#pragma once

namespace zuvo {

class AppState;
class RootViewState;

// Connects the root view's switch to the session scope before its restore
// starts: the session and the host it shows, the restore steps that run
// beside the consent read, and the version check.
void wireRootView(RootViewState &view, AppState &appState);

} // namespace zuvo
