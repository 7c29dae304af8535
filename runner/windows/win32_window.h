#pragma once

#include <windows.h>

namespace zuvo::runner {

// Origins and sizes in logical pixels, 96 to the inch.
struct Point
{
    int x = 0;
    int y = 0;
};

struct Size
{
    int width = 0;
    int height = 0;
};

// The physical rectangle of a window placed at origin with size on a monitor
// of dpi: each product truncated towards zero.
RECT scaledWindowRect(Point origin, Size size, UINT dpi);

// How the dark-caption attribute reaches the window manager; tests replace it
// to see the calls (Wine's window manager ignores them); null restores the
// system's.
using SetWindowAttributeFunction = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
void setWindowAttributeFunction(SetWindowAttributeFunction function);

// A top-level window bound to one object. It is created hidden; a subclass
// hosts content in it through the two hooks.
class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Opens the window, hidden, at origin with size scaled to the DPI of the
    // monitor nearest to origin. False when the window or what
    // onWindowCreated builds cannot be created.
    bool openWindow(const wchar_t *title, Point origin, Size size);
    // When set, destroying the window ends the thread's message loop.
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    HWND windowHandle() const { return m_windowHandle; }
    RECT clientArea() const;

    // The caption follows the user's app theme (AppsUseLightTheme); without
    // that value the system's default look stays.
    static void applySystemTheme(HWND window);

    // Number of Win32Window objects alive in the process.
    static int openWindowCount();

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() { }

    void embedChildWindow(HWND child);
    void revealWindow();
    // Closes the window this object still has.
    void tearDown();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);

    bool m_quitWhenClosed = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};

} // namespace zuvo::runner
