#pragma once

#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

#include <memory>

namespace zuvo::runner {

// The top-level window that hosts the engine's view: it shows once the
// engine has drawn a frame, and the engine sees each of its messages first.
class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onWindowCreated() override;
    void onWindowDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};

} // namespace zuvo::runner
