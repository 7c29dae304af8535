#include "engine_window.h"

namespace zuvo::runner {

EngineWindow::EngineWindow(EngineProject project) : m_project(std::move(project)) { }

EngineWindow::~EngineWindow()
{
    m_viewController.reset();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The engine and its plugins may take any message, close requests too.
    if (m_viewController) {
        LRESULT result = 0;
        if (m_viewController->handleTopLevelMessage(window, message, wparam, lparam, result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        m_viewController->reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

bool EngineWindow::onWindowCreated()
{
    if (!Win32Window::onWindowCreated())
        return false;
    const RECT area = clientArea();
    m_viewController.reset();
    m_viewController
        = ViewController::create(m_project, area.right - area.left, area.bottom - area.top);
    if (!m_viewController)
        return false;
    embedChildWindow(m_viewController->viewWindow());
    m_viewController->onNextFrame(
        [](void *self) { static_cast<EngineWindow *>(self)->revealWindow(); }, this);
    // A frame after the callback's registration, even when the application
    // drew its first one before.
    m_viewController->forceRedraw();
    return true;
}

void EngineWindow::onWindowDestroyed()
{
    m_viewController.reset();
    Win32Window::onWindowDestroyed();
}

} // namespace zuvo::runner
