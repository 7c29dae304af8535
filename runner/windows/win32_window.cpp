/*
 * Opens a hidden top-level window scaled to its monitor's DPI and routes its messages to the
 * object that owns it. The object's address goes through CreateWindowExW to WM_NCCREATE, which
 * stores it in the window's user data; later messages find it there and reach handleMessage. All
 * objects share one window class and a count of live objects, and tearDown drops the class once
 * that count is zero.
 */
#include "win32_window.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

namespace zuvo::runner {

namespace {

constexpr const wchar_t *windowClassName = L"RUNNER_WIN32_WINDOW";
constexpr int iconResource = 101;
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers lack.
constexpr DWORD darkModeAttribute = 20;

// Plain values of the main thread, which alone creates windows.
int windowCount = 0;
bool classRegistered = false;
// Stays non-null, since the setter swaps null for the system function, so applySystemTheme calls
// it unchecked.
SetWindowAttributeFunction setWindowAttribute = &DwmSetWindowAttribute;

using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);

// Scales the caption and borders with the DPI, on systems that offer it.
void enableNonClientDpiScaling(HWND window)
{
    // Looked up at run time, because a direct import would keep the program from starting where
    // User32 lacks the function.
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

UINT monitorDpi(HMONITOR monitor)
{
    // The fallback is 96, which scaledWindowRect turns into a scale of 1.
    UINT dpiX = USER_DEFAULT_SCREEN_DPI;
    UINT dpiY = USER_DEFAULT_SCREEN_DPI;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return USER_DEFAULT_SCREEN_DPI;
    return dpiX;
}

} // namespace

RECT scaledWindowRect(Point origin, Size size, UINT dpi)
{
    // Width and height are scaled apart from the origin, so the size does not vary with the
    // position. At 144 dpi the scale is 1.5: origin 10,10 with size 1281 x 721 gives left and top
    // 15, width 1921 (from 1921.5) and height 1081, so right is 1936 and bottom 1096.
    const double scale = dpi / 96.0;
    const int left = static_cast<int>(origin.x * scale);
    const int top = static_cast<int>(origin.y * scale);
    return RECT { left, top, left + static_cast<int>(size.width * scale),
                  top + static_cast<int>(size.height * scale) };
}

void setWindowAttributeFunction(SetWindowAttributeFunction function)
{
    setWindowAttribute = function ? function : &DwmSetWindowAttribute;
}

Win32Window::Win32Window()
{
    ++windowCount;
}

Win32Window::~Win32Window()
{
    // Counted down before tearDown, so that the last object finds zero and unregisters the class.
    // The subclass part is already gone here, so tearDown reaches this class's empty
    // onWindowDestroyed and not an override.
    --windowCount;
    tearDown();
}

int Win32Window::openWindowCount()
{
    return windowCount;
}

bool Win32Window::openWindow(const wchar_t *title, Point origin, Size size)
{
    // An object owns at most one window, so an earlier one closes first. This object is itself
    // counted, which keeps the class registered.
    tearDown();
    if (!classRegistered) {
        WNDCLASSW windowClass {};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResource));
        windowClass.lpszClassName = windowClassName;
        // A failure shows when the window cannot be created.
        RegisterClassW(&windowClass);
        classRegistered = true;
    }

    const HMONITOR monitor
        = MonitorFromPoint(POINT { origin.x, origin.y }, MONITOR_DEFAULTTONEAREST);
    const RECT frame = scaledWindowRect(origin, size, monitorDpi(monitor));
    // Without WS_VISIBLE: the window shows once its content has drawn.
    const HWND window
        = CreateWindowExW(0, windowClassName, title, WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                          frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applySystemTheme(window);
    // A false from the hook does not close the window here; it stays until tearDown runs.
    return onWindowCreated();
}

RECT Win32Window::clientArea() const
{
    // Without a window the call fails and the rectangle stays all zero.
    RECT area {};
    GetClientRect(m_windowHandle, &area);
    return area;
}

void Win32Window::applySystemTheme(HWND window)
{
    DWORD lightTheme = 0;
    DWORD length = sizeof(lightTheme);
    if (RegGetValueW(HKEY_CURRENT_USER,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &length)
        != ERROR_SUCCESS)
        return;
    // Set either way, so that a change back to light takes effect too.
    const BOOL dark = lightTheme == 0;
    setWindowAttribute(window, darkModeAttribute, &dark, sizeof(dark));
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Set here and not from CreateWindowExW's return value, because handleMessage already
        // receives messages while that call is still running.
        self->m_windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages before WM_NCCREATE find no object yet.
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->handleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that tearDown does not destroy a window that is already being
        // destroyed.
        m_windowHandle = nullptr;
        tearDown();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        // The suggested rectangle is already in physical pixels for the new DPI, so it is not
        // scaled again.
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT area = clientArea();
        if (m_childContent)
            MoveWindow(m_childContent, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, TRUE);
        return 0;
    }
    // Passes the keyboard focus on to the content, as the frame itself takes no input.
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void Win32Window::tearDown()
{
    // An override must bear repeated calls: DestroyWindow below sends WM_DESTROY, whose handler
    // enters tearDown again, and openWindow calls it even before a first window exists.
    onWindowDestroyed();
    if (m_windowHandle) {
        DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (windowCount == 0) {
        // Comes after DestroyWindow, since a class cannot be unregistered while one of its windows
        // exists.
        UnregisterClassW(windowClassName, nullptr);
        classRegistered = false;
    }
}

void Win32Window::embedChildWindow(HWND child)
{
    m_childContent = child;
    // The parent is set before the move, because MoveWindow places a child relative to its
    // parent's client area.
    SetParent(child, m_windowHandle);
    const RECT area = clientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(m_childContent);
}

void Win32Window::revealWindow()
{
    ShowWindow(m_windowHandle, SW_SHOWNORMAL);
}

} // namespace zuvo::runner
