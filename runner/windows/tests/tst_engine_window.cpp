#include "engine_window.h"
#include "fake_app_state.h"
#include "test_files.h"
#include "test_harness.h"

#include <memory>
#include <vector>
#include <windows.h>

using zuvo::runner::EngineProject;
using zuvo::runner::EngineWindow;
using zuvo::runner::Win32Window;

namespace {

constexpr const wchar_t *personalizeKey
    = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

struct AttributeCall
{
    HWND window;
    DWORD attribute;
    BOOL value;
    DWORD size;
};
// Global because the hook is a plain function pointer with no context argument; the caption test
// empties it before use.
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // Copies the value, not the pointer, so later checks do not depend on the caller's storage.
    attributeCalls.push_back({ window, attribute, *static_cast<const BOOL *>(value), size });
    return S_OK;
}

// Null deletes the value, which stands for a system where the setting is absent.
void setAppsUseLightTheme(const DWORD *value)
{
    if (value)
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD, value,
                        sizeof(*value));
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
}

// A data folder holding the stand-in application library, which the test
// keeps loaded so that its state outlives each view.
struct FakeApp
{
    std::wstring dataFolder = makeTemporaryFolder();
    HMODULE library = nullptr;
    // Stays null when the library cannot be copied or lacks the export, so each test requires it
    // before going on.
    FakeAppState *state = nullptr;

    FakeApp()
    {
        const std::wstring path = dataFolder + L"\\app.dll";
        if (!copyFile(testProgramFolder() + L"\\fake_app.dll", path))
            return;
        // The same path loaded twice in one process is one module, so the runner and the test
        // share a single state object.
        library = LoadLibraryW(path.c_str());
        if (auto entry = reinterpret_cast<FakeAppStateEntry>(
                reinterpret_cast<void *>(GetProcAddress(library, "fake_app_state"))))
            state = entry();
        if (state)
            *state = FakeAppState {};
    }
    ~FakeApp() { FreeLibrary(library); }

    EngineProject project() const { return EngineProject { dataFolder, { "a" } }; }
};

// Handles the thread's messages until there are none left.
void processMessages()
{
    // Does not wait, unlike GetMessageW; messages that handlers post meanwhile are processed as
    // well.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool classRegistered()
{
    WNDCLASSW windowClass;
    return GetClassInfoW(GetModuleHandleW(nullptr), L"RUNNER_WIN32_WINDOW", &windowClass);
}

} // namespace

// At 168 DPI the factor is 1.75: the origin 10 becomes 17.5 and is cut to 17, the width becomes
// 2240, and the right edge is 17 + 2240 = 2257.
TEST_CASE(initialRectangleScalesWithTheMonitorAndTruncates)
{
    const struct
    {
        UINT dpi;
        RECT expected;
    } rows[] = {
        { 96, { 10, 10, 1290, 730 } },
        { 120, { 12, 12, 1612, 912 } },
        { 144, { 15, 15, 1935, 1095 } },
        { 168, { 17, 17, 2257, 1277 } },
    };
    for (const auto &row : rows) {
        const RECT rect = zuvo::runner::scaledWindowRect({ 10, 10 }, { 1280, 720 }, row.dpi);
        CHECK(EqualRect(&rect, &row.expected));
    }
}

TEST_CASE(windowOpensHiddenWithTheViewAndShowsAtTheFirstFrame)
{
    FakeApp app;
    REQUIRE(app.state);
    EngineWindow window(app.project());
    REQUIRE(window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
    const HWND handle = window.windowHandle();
    REQUIRE(handle);

    wchar_t title[64] = {};
    GetWindowTextW(handle, title, 64);
    CHECK(std::wstring(title) == L"ZUVONelu");
    wchar_t className[64] = {};
    GetClassNameW(handle, className, 64);
    CHECK(std::wstring(className) == L"RUNNER_WIN32_WINDOW");
    RECT frame;
    GetWindowRect(handle, &frame);
    const RECT expected { 10, 10, 1290, 730 }; // Wine's screen has 96 DPI
    CHECK(EqualRect(&frame, &expected));
    CHECK(!(GetWindowLongW(handle, GWL_STYLE) & WS_VISIBLE));

    // The view fills the client area as a child and was made at its size.
    const RECT client = window.clientArea();
    CHECK(app.state->viewsCreated == 1);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    CHECK(app.state->width == client.right && app.state->height == client.bottom);
    CHECK(GetAncestor(app.state->view, GA_PARENT) == handle);
    RECT view;
    GetClientRect(app.state->view, &view);
    CHECK(EqualRect(&view, &client));

    // The redraw was posted during opening, so nothing is drawn until the queue is processed. That
    // frame runs the callback which reveals the window, hence hidden before it and visible after.
    CHECK(app.state->framesDrawn == 0);
    processMessages();
    CHECK(app.state->framesDrawn == 1);
    CHECK(!app.state->visibleBeforeFrame);
    CHECK(app.state->visibleAfterFrame);
    CHECK(IsWindowVisible(handle));
}

TEST_CASE(engineSeesMessagesFirstAndTheViewFollowsTheWindow)
{
    FakeApp app;
    REQUIRE(app.state);
    EngineWindow window(app.project());
    REQUIRE(window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
    CHECK(SendMessageW(window.windowHandle(), fakeAppHandledMessage, 0, 0) == fakeAppHandledResult);
    SendMessageW(window.windowHandle(), WM_FONTCHANGE, 0, 0);
    CHECK(app.state->fontReloads == 1);
    // A new DPI takes the rectangle the system suggests, and the view follows.
    RECT suggested { 100, 50, 900, 650 };
    // The message carries the DPI of both axes in wparam and the suggested rectangle, here 800 by
    // 600, through lparam.
    SendMessageW(window.windowHandle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT frame;
    GetWindowRect(window.windowHandle(), &frame);
    CHECK(EqualRect(&frame, &suggested));
    // Resizing the window resizes the view.
    SetWindowPos(window.windowHandle(), nullptr, 0, 0, 800, 500, SWP_NOZORDER | SWP_NOMOVE);
    // The frame takes part of the 800 by 500, so the view is compared with the client area
    // instead.
    const RECT client = window.clientArea();
    RECT view;
    GetClientRect(app.state->view, &view);
    CHECK(EqualRect(&view, &client));
}

TEST_CASE(captionFollowsTheAppTheme)
{
    FakeApp app;
    REQUIRE(app.state);
    // Set before the window opens, as is the theme value, because opening already makes the first
    // attribute call.
    zuvo::runner::setWindowAttributeFunction(recordAttribute);
    attributeCalls.clear();
    const DWORD dark = 0;
    const DWORD light = 1;
    setAppsUseLightTheme(&dark);
    {
        EngineWindow window(app.project());
        REQUIRE(window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
        const HWND handle = window.windowHandle();
        REQUIRE(attributeCalls.size() == 1);
        CHECK(attributeCalls[0].window == handle);
        CHECK(attributeCalls[0].attribute == 20);
        // The registry value says light and the attribute says dark, so 0 turns into TRUE and 1
        // into FALSE.
        CHECK(attributeCalls[0].value == TRUE);
        CHECK(attributeCalls[0].size == sizeof(BOOL));

        // A change of the system's colours is followed while running.
        setAppsUseLightTheme(&light);
        // SendMessageW returns after the message was handled, so the new call can be checked right
        // away.
        SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        REQUIRE(attributeCalls.size() == 2);
        CHECK(attributeCalls[1].value == FALSE);

        // Without the value the caption is left as it is.
        setAppsUseLightTheme(nullptr);
        SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        // Still the two earlier calls: the deleted value led to no third one.
        CHECK(attributeCalls.size() == 2);
    }
    zuvo::runner::setWindowAttributeFunction(nullptr);
}

TEST_CASE(closingEndsTheMessageLoopWithZeroAndDropsTheView)
{
    FakeApp app;
    REQUIRE(app.state);
    {
        EngineWindow window(app.project());
        REQUIRE(window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
        // The loop below ends on WM_QUIT, so without this it would go on waiting after the window
        // has closed.
        window.setQuitWhenClosed(true);
        PostMessageW(window.windowHandle(), WM_CLOSE, 0, 0);
        MSG message;
        int result;
        while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0)
            DispatchMessageW(&message);
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; the check tells the two apart. The
        // exit code is in wParam.
        CHECK(result == 0);
        CHECK(message.wParam == 0);
        CHECK(!window.windowHandle());
        // Checked while the object still lives: the view goes with the window, not with the
        // destructor.
        CHECK(app.state->viewsDestroyed == 1);
        // The object outlives its window; the class stays while it lives.
        CHECK(classRegistered());
    }
    CHECK(Win32Window::openWindowCount() == 0);
    CHECK(!classRegistered());
}

TEST_CASE(noWindowWhenTheApplicationCannotStart)
{
    FakeApp app;
    REQUIRE(app.state);
    SetEnvironmentVariableW(L"FAKE_APP_FAIL", L"1");
    {
        EngineWindow window(app.project());
        CHECK(!window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
        CHECK(app.state->viewsCreated == 0);
    }
    // The hidden window goes with its object.
    CHECK(!FindWindowW(L"RUNNER_WIN32_WINDOW", nullptr));
    SetEnvironmentVariableW(L"FAKE_APP_FAIL", nullptr);
    {
        // This folder is empty, so there is no library to load at all.
        EngineWindow window(EngineProject { makeTemporaryFolder(), {} });
        CHECK(!window.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
    }
    CHECK(!FindWindowW(L"RUNNER_WIN32_WINDOW", nullptr));
    CHECK(!classRegistered());
}

TEST_CASE(windowClassLivesWhileAWindowObjectDoes)
{
    FakeApp app;
    REQUIRE(app.state);
    // On the heap so that the test can choose when it ends, after the second window has left its
    // scope.
    auto first = std::make_unique<EngineWindow>(app.project());
    {
        EngineWindow second(app.project());
        REQUIRE(first->openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
        REQUIRE(second.openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
        CHECK(Win32Window::openWindowCount() == 2);
    }
    // The second object's end must not unregister the class that the first still uses.
    CHECK(classRegistered());
    CHECK(IsWindow(first->windowHandle()));
    // Opening again closes the window the object had.
    const HWND before = first->windowHandle();
    REQUIRE(first->openWindow(L"ZUVONelu", { 10, 10 }, { 1280, 720 }));
    CHECK(!IsWindow(before));
    first.reset();
    CHECK(Win32Window::openWindowCount() == 0);
    CHECK(!classRegistered());
    // Three views came and went: one for the second window and two for the first, which was opened
    // twice.
    CHECK(app.state->viewsCreated == app.state->viewsDestroyed);
}
