// A stand-in for the application library: its "view" is a plain window, a
// "frame" is drawn one message after a redraw is asked for. What the runner
// did to it is kept in a state that tests read, and written to $FAKE_APP_LOG
// for tests that start the whole program. $FAKE_APP_FAIL makes the view fail,
// $FAKE_APP_CLOSE_AFTER_FRAME closes the top-level window after the frame.
#include "fake_app_state.h"
#include "zuvo_embedding.h"

#include <cstdio>
#include <string>
#include <windows.h>

// Created by createView and freed by destroyView; the window procedure finds it through
// GWLP_USERDATA.
struct ZuvoView
{
    HWND window = nullptr;
    ZuvoFrameCallback frameCallback = nullptr;
    void *frameContext = nullptr;
};

namespace {

constexpr UINT drawFrameMessage = WM_APP + 1;
FakeAppState state;

std::wstring environment(const wchar_t *name)
{
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // Up to 1023 units fit. For a longer value the call returns the size it needs, above 1024, so
    // that value reads as unset, just like an empty one.
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

void writeLog(const std::string &line)
{
    const std::wstring path = environment(L"FAKE_APP_LOG");
    if (path.empty())
        return;
    // Binary mode keeps "\n" a single byte, which the tests' exact comparisons need. Opening and
    // closing for each line leaves the log complete up to the last call.
    if (FILE *log = _wfopen(path.c_str(), L"ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

std::string hex(const char *text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char *c = text; *c; ++c) {
        // The cast keeps bytes above 0x7F from becoming negative: 0xE9 gives "e9".
        out += digits[(static_cast<unsigned char>(*c) >> 4) & 0xF];
        out += digits[static_cast<unsigned char>(*c) & 0xF];
    }
    return out;
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // CreateWindowExW already sends messages before GWLP_USERDATA is set; they leave here, so the
    // view pointer is not read too early.
    if (message != drawFrameMessage)
        return DefWindowProcW(window, message, wparam, lparam);
    auto *view = reinterpret_cast<ZuvoView *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const HWND topLevel = GetAncestor(window, GA_ROOT);
    ++state.framesDrawn;
    state.visibleBeforeFrame = IsWindowVisible(topLevel);
    if (ZuvoFrameCallback callback = view->frameCallback) {
        // Cleared before the call, so a callback fires for one frame and may register its
        // successor without losing it.
        view->frameCallback = nullptr;
        callback(view->frameContext);
    }
    state.visibleAfterFrame = IsWindowVisible(topLevel);
    writeLog("visible before frame " + std::to_string(state.visibleBeforeFrame) + " after "
             + std::to_string(state.visibleAfterFrame));
    // Posted, not sent: the close, which destroys this view, is handled after this procedure has
    // returned.
    if (!environment(L"FAKE_APP_CLOSE_AFTER_FRAME").empty())
        PostMessageW(topLevel, WM_CLOSE, 0, 0);
    return 0;
}

ZuvoView *createView(int width, int height, int argc, const char *const *argv)
{
    // Logged before the failure check, so a test can tell a view that failed from a library that
    // was not reached.
    for (int i = 0; i < argc; ++i)
        writeLog("argument " + hex(argv[i]));
    state.width = width;
    state.height = height;
    if (!environment(L"FAKE_APP_FAIL").empty())
        return nullptr;

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = viewProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FAKE_APP_VIEW";
    RegisterClassW(&windowClass);
    auto *view = new ZuvoView;
    // Starts without a parent; the runner embeds it in its own window afterwards.
    view->window = CreateWindowExW(0, L"FAKE_APP_VIEW", L"", WS_POPUP, 0, 0, width, height, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    ++state.viewsCreated;
    state.view = view->window;
    return view;
}

void *viewWindow(ZuvoView *view)
{
    return view->window;
}

// Returns 0 and leaves result alone for other messages, so the runner goes on with its own
// handling.
int handleTopLevelMessage(ZuvoView *, void *, unsigned message, uintptr_t, intptr_t,
                          intptr_t *result)
{
    if (message != fakeAppHandledMessage)
        return 0;
    *result = fakeAppHandledResult;
    return 1;
}

void reloadSystemFonts(ZuvoView *)
{
    ++state.fontReloads;
}

void onNextFrame(ZuvoView *view, ZuvoFrameCallback callback, void *context)
{
    view->frameCallback = callback;
    view->frameContext = context;
}

void forceRedraw(ZuvoView *view)
{
    // Posting lets the caller return first; the frame is drawn once the message loop runs.
    PostMessageW(view->window, drawFrameMessage, 0, 0);
}

void destroyView(ZuvoView *view)
{
    // The window goes first, since its procedure may still be called until it is destroyed.
    DestroyWindow(view->window);
    delete view;
    ++state.viewsDestroyed;
}

// Filled by position, so the order must match the members of ZuvoEmbedding.
const ZuvoEmbedding embedding { createView,        viewWindow,  handleTopLevelMessage,
                                reloadSystemFonts, onNextFrame, forceRedraw,
                                destroyView };

} // namespace

extern "C" __declspec(dllexport) const ZuvoEmbedding *zuvo_engine_embedding()
{
    return &embedding;
}

extern "C" __declspec(dllexport) FakeAppState *fake_app_state()
{
    return &state;
}
