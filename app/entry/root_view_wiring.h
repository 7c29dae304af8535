#pragma once

namespace zuvo {

class AppState;
class RootViewState;

// Connects the root view's switch before its restore starts: the session and
// the host it shows; the restore steps that run beside the consent read (the
// stored session, the theme mode, the font scale); and the version check on
// the current HTTP client.
void wireRootView(RootViewState &view, AppState &appState);

} // namespace zuvo
