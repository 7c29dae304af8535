/*
 * Carries out the caption and edge actions on whichever window really owns the frame. On Windows,
 * hostWindow() looks for a foreign top-level window around ours, and the action goes there through
 * the Win32 API; without one, and on other platforms, it goes to the QQuickWindow. syncMaximized()
 * keeps the reported state in step with the same choice.
 */
#include "features/shell/window_control.h"

#ifdef Q_OS_WIN
#    include <windows.h>
#endif

namespace zuvo {

namespace {

#ifdef Q_OS_WIN
// Inside zuvo_app.exe the application's window is a child of the runner's
// top-level window: the caption's actions act on that one.
HWND hostWindow(QWindow *window)
{
    // Null means there is no host, and callers then fall through to the Qt path.
    if (!window || window->isTopLevel())
        return nullptr;
    const HWND own = reinterpret_cast<HWND>(window->winId());
    const HWND root = GetAncestor(own, GA_ROOT);
    return root && root != own ? root : nullptr;
}

// The system's move or resize loop of the host, as its own frame starts it.
bool startHostLoop(HWND host, WPARAM command)
{
    // The pressed mouse button has given our child window the capture, which the host's loop needs
    // for itself. The command is posted, not sent, so the current mouse handler returns before the
    // loop begins; true means it was requested, not that it ran.
    ReleaseCapture();
    PostMessageW(host, WM_SYSCOMMAND, command, 0);
    return true;
}
#endif

} // namespace

WindowControl::WindowControl(QObject *parent) : QObject(parent) { }

void WindowControl::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window) {
        connect(window, &QWindow::windowStateChanged, this, &WindowControl::syncMaximized);
        // A host window's state shows only in the size it gives its child.
        connect(window, &QWindow::widthChanged, this, &WindowControl::syncMaximized);
        connect(window, &QWindow::heightChanged, this, &WindowControl::syncMaximized);
    }
    emit windowChanged();
    // Run even for a null window, which resets the flag to false.
    syncMaximized();
}

void WindowControl::syncMaximized()
{
    bool maximized = m_window && (m_window->windowStates() & Qt::WindowMaximized);
#ifdef Q_OS_WIN
    // The child's own state says nothing about the host, so the host's answer replaces it.
    if (const HWND host = hostWindow(m_window))
        maximized = IsZoomed(host);
#endif
    if (maximized == m_maximized)
        return;
    m_maximized = maximized;
    emit maximizedChanged();
}

void WindowControl::minimize()
{
#ifdef Q_OS_WIN
    if (const HWND host = hostWindow(m_window)) {
        ShowWindow(host, SW_MINIMIZE);
        return;
    }
#endif
    if (m_window)
        m_window->showMinimized();
}

void WindowControl::toggleMaximized()
{
    if (!m_window)
        return;
#ifdef Q_OS_WIN
    if (const HWND host = hostWindow(m_window)) {
        ShowWindow(host, IsZoomed(host) ? SW_RESTORE : SW_MAXIMIZE);
        return;
    }
#endif
    if (m_window->windowStates() & Qt::WindowMaximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void WindowControl::close()
{
#ifdef Q_OS_WIN
    if (const HWND host = hostWindow(m_window)) {
        PostMessageW(host, WM_CLOSE, 0, 0);
        return;
    }
#endif
    if (m_window)
        m_window->close();
}

bool WindowControl::startMove()
{
#ifdef Q_OS_WIN
    // HTCAPTION in the low bits makes this a mouse drag by the caption; a bare SC_MOVE would start
    // the keyboard move.
    if (const HWND host = hostWindow(m_window))
        return startHostLoop(host, SC_MOVE | HTCAPTION);
#endif
    return m_window && m_window->startSystemMove();
}

bool WindowControl::startResize(Qt::Edges edges)
{
#ifdef Q_OS_WIN
    if (const HWND host = hostWindow(m_window)) {
        if (IsZoomed(host))
            return false;
        // WMSZ_LEFT 1, RIGHT 2, TOP 3, TOPLEFT 4, TOPRIGHT 5, BOTTOM 6,
        // BOTTOMLEFT 7, BOTTOMRIGHT 8.
        const int horizontal = edges & Qt::LeftEdge ? 1 : edges & Qt::RightEdge ? 2 : 0;
        // The two values add up to the system's edge code: top and left give 3 + 1 = 4, bottom and
        // right 6 + 2 = 8.
        const int vertical = edges & Qt::TopEdge ? 3 : edges & Qt::BottomEdge ? 6 : 0;
        // With no edge the sum would be 0, and a bare SC_SIZE starts keyboard sizing.
        if (!horizontal && !vertical)
            return false;
        return startHostLoop(host, SC_SIZE | WPARAM(vertical + horizontal));
    }
#endif
    return m_window && !(m_window->windowStates() & Qt::WindowMaximized)
        && m_window->startSystemResize(edges);
}

} // namespace zuvo
