#pragma once

#include "engine_project.h"
#include "zuvo_embedding.h"

#include <memory>
#include <windows.h>

namespace zuvo::runner {

// The engine, the application and their view, loaded from the application
// library "app.dll" in the project's data folder. Dropping it shuts all three
// down and unloads the library.
class ViewController
{
public:
    // Null when the library, its embedding entry or the view cannot be
    // created.
    static std::unique_ptr<ViewController> create(const EngineProject &project, int width,
                                                  int height);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    HWND viewWindow() const;
    // True, with result set, when the engine handled the message.
    bool handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                               LRESULT &result);
    void reloadSystemFonts();
    void onNextFrame(ZuvoFrameCallback callback, void *context);
    void forceRedraw();

private:
    ViewController(HMODULE library, const ZuvoEmbedding *embedding, ZuvoView *view);

    HMODULE m_library;
    const ZuvoEmbedding *m_embedding;
    ZuvoView *m_view;
};

} // namespace zuvo::runner
