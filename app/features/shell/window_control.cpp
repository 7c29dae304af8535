#include "features/shell/window_control.h"

namespace zuvo {

WindowControl::WindowControl(QObject *parent) : QObject(parent) { }

void WindowControl::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::windowStateChanged, this, &WindowControl::syncMaximized);
    emit windowChanged();
    syncMaximized();
}

void WindowControl::syncMaximized()
{
    const bool maximized = m_window && (m_window->windowStates() & Qt::WindowMaximized);
    if (maximized == m_maximized)
        return;
    m_maximized = maximized;
    emit maximizedChanged();
}

void WindowControl::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void WindowControl::toggleMaximized()
{
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMaximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void WindowControl::close()
{
    if (m_window)
        m_window->close();
}

bool WindowControl::startMove()
{
    return m_window && m_window->startSystemMove();
}

bool WindowControl::startResize(Qt::Edges edges)
{
    return m_window && !(m_window->windowStates() & Qt::WindowMaximized)
        && m_window->startSystemResize(edges);
}

} // namespace zuvo
