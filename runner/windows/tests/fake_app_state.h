#pragma once

#include <windows.h>

// What the runner did to the stand-in application library.
struct FakeAppState
{
    int viewsCreated = 0;
    int viewsDestroyed = 0;
    int fontReloads = 0;
    int framesDrawn = 0;
    // Of the last view asked for, created or not.
    int width = 0;
    int height = 0;
    HWND view = nullptr;
    bool visibleBeforeFrame = false;
    bool visibleAfterFrame = false;
};

using FakeAppStateEntry = FakeAppState *(*)();

// The engine answers this top-level message itself.
inline constexpr UINT fakeAppHandledMessage = WM_APP + 7;
inline constexpr LRESULT fakeAppHandledResult = 42;
