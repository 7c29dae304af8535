/*
 * Loads the application library at run time and passes the window's calls on to the view made
 * inside it. create() runs the steps that can fail before it builds an object. A constructed
 * object therefore holds a library, an embedding and a view, and the other methods use them
 * unchecked.
 */
#include "view_controller.h"

namespace zuvo::runner {

std::unique_ptr<ViewController> ViewController::create(const EngineProject &project, int width,
                                                       int height)
{
    const std::wstring path = project.dataFolder + L"\\app.dll";
    const HMODULE library = LoadLibraryW(path.c_str());
    if (!library)
        return nullptr;
    const auto entry = reinterpret_cast<ZuvoEmbeddingEntry>(
        reinterpret_cast<void *>(GetProcAddress(library, ZUVO_EMBEDDING_ENTRY)));
    const ZuvoEmbedding *embedding = entry ? entry() : nullptr;
    if (!embedding) {
        // No object exists yet whose destructor would release the library, so this path and the
        // one below do it themselves.
        FreeLibrary(library);
        return nullptr;
    }
    std::vector<const char *> argv;
    // The pointers borrow from project.arguments and the array ends with this function. No null
    // entry closes it, so the count goes along.
    argv.reserve(project.arguments.size());
    for (const std::string &argument : project.arguments)
        argv.push_back(argument.c_str());
    ZuvoView *view = embedding->createView(width, height, int(argv.size()), argv.data());
    if (!view) {
        FreeLibrary(library);
        return nullptr;
    }
    return std::unique_ptr<ViewController>(new ViewController(library, embedding, view));
}

ViewController::ViewController(HMODULE library, const ZuvoEmbedding *embedding, ZuvoView *view)
    : m_library(library), m_embedding(embedding), m_view(view)
{ }

ViewController::~ViewController()
{
    // The view goes first, because unloading the library can unmap the code that destroys it.
    m_embedding->destroyView(m_view);
    FreeLibrary(m_library);
}

HWND ViewController::viewWindow() const
{
    return static_cast<HWND>(m_embedding->viewWindow(m_view));
}

bool ViewController::handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           LRESULT &result)
{
    intptr_t answer = 0;
    if (!m_embedding->handleTopLevelMessage(m_view, window, message, wparam, lparam, &answer))
        return false;
    // Written only for a handled message; otherwise the caller's value stays.
    result = answer;
    return true;
}

void ViewController::reloadSystemFonts()
{
    m_embedding->reloadSystemFonts(m_view);
}

void ViewController::onNextFrame(ZuvoFrameCallback callback, void *context)
{
    m_embedding->onNextFrame(m_view, callback, context);
}

void ViewController::forceRedraw()
{
    m_embedding->forceRedraw(m_view);
}

} // namespace zuvo::runner
