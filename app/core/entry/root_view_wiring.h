#pragma once

namespace zuvo {

class AppState;
class FontScaleController;
class RootViewState;
class ThemeModeController;
class ZuvoTheme;

// What the root view watches besides the session scope: the theme mode and
// the font scale, and the theme they apply to.
struct RootViewPreferences
{
    ThemeModeController *themeMode = nullptr;
    FontScaleController *fontScale = nullptr;
    ZuvoTheme *theme = nullptr;
};

// Connects the root view's switch before its restore starts: the session and
// the host it shows; the restore steps that run beside the consent read (the
// stored session, the theme mode, the font scale); the version check on the
// current HTTP client; and the theme, which follows the mode and the scale.
void wireRootView(RootViewState &view, AppState &appState, RootViewPreferences preferences = {});

} // namespace zuvo
