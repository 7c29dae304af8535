#include "command_line.h"
#include "debug_console.h"
#include "engine_project.h"
#include "engine_window.h"

#include <objbase.h>
#include <windows.h>

// The program a user starts. It ends with 0 once its window is gone and with
// 1, showing nothing, when the window or the application cannot be created.
// The command line and the show command come from the process itself.
int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    zuvo::runner::attachConsole();
    // The engine's plugins expect a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    zuvo::runner::EngineWindow window(
        zuvo::runner::EngineProject::besideProgram(zuvo::runner::collectCommandLineArguments()));
    if (!window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }))
        return 1;
    window.setQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
