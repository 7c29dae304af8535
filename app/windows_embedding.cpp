// The embedding table that zuvo_app.exe, the Win32 window runner, loads from
// data\app.dll: the library brings Qt up inside the runner's process, runs
// the application's entry, and hands over the application's window as the
// child that fills the runner's top-level window. The runner's message loop
// drives Qt: its timers, sockets and posted events all arrive as messages
// of Qt's own windows.
#include "entry/app_entry.h"
#include "zuvo_embedding.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <string>
#include <windows.h>

struct ZuvoView
{
    // QGuiApplication keeps references to its argc and argv.
    std::string program = "zuvo_app";
    int argc = 1;
    char *argv[2] = { program.data(), nullptr };
    std::unique_ptr<QGuiApplication> application;
    QPointer<QQuickWindow> window;
    // The runner's top-level window once it has sent its first message, as
    // a Qt window that the application's window is a child of.
    std::unique_ptr<QWindow> host;
    // The size the application gave its window, in logical pixels.
    QSize initialSize;
};

namespace {

// The application's window is a top-level window until the runner's own
// window exists, then a child that the runner keeps on its client area. The
// application then takes the top-level window over as it would its own:
// without the system's caption (it draws its own), at its size, centred,
// with its title.
void adoptHost(ZuvoView *view, HWND topLevel)
{
    if (view->host || !view->window || !topLevel)
        return;
    view->host.reset(QWindow::fromWinId(reinterpret_cast<WId>(topLevel)));
    if (!view->host)
        return;
    view->window->setFlags(Qt::Widget);
    view->window->setParent(view->host.get());
    view->window->show();

    const LONG_PTR style = GetWindowLongPtrW(topLevel, GWL_STYLE);
    SetWindowLongPtrW(topLevel, GWL_STYLE,
                      (style & ~LONG_PTR(WS_CAPTION)) | WS_THICKFRAME | WS_MINIMIZEBOX
                          | WS_MAXIMIZEBOX);
    const UINT dpi = GetDpiForWindow(topLevel);
    const int width = MulDiv(view->initialSize.width(), int(dpi), 96);
    const int height = MulDiv(view->initialSize.height(), int(dpi), 96);
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(topLevel, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &work = monitor.rcWork;
    SetWindowPos(topLevel, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetWindowTextW(topLevel, reinterpret_cast<const wchar_t *>(view->window->title().utf16()));
}

ZuvoView *createView(int width, int height, int argc, const char *const *argv)
{
    if (QCoreApplication::instance())
        return nullptr; // one view, and one application, per process
    auto view = std::make_unique<ZuvoView>();
    view->application = std::make_unique<QGuiApplication>(view->argc, view->argv);
    // Qt's own texts (standard dialog buttons and the like) in the client's
    // language; the package ships them.
    auto *translator = new QTranslator(view->application.get());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    if (zuvo::startApplication(arguments) != 0)
        return nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
            view->window = quickWindow;
    }
    if (!view->window)
        return nullptr;
    view->initialSize = view->window->size();
    // Until the runner places it, at the runner's size.
    view->window->resize(QSize(width, height) / view->window->devicePixelRatio());
    return view.release();
}

void *viewWindow(ZuvoView *view)
{
    return view->window ? reinterpret_cast<void *>(view->window->winId()) : nullptr;
}

int handleTopLevelMessage(ZuvoView *view, void *window, unsigned message, uintptr_t wparam,
                          intptr_t lparam, intptr_t *result)
{
    const auto topLevel = static_cast<HWND>(window);
    adoptHost(view, topLevel);
    if (!view->host || !view->window)
        return 0;
    const UINT dpi = GetDpiForWindow(topLevel);
    switch (message) {
    case WM_NCCALCSIZE:
        // The client area covers the whole window: the resize frame stays
        // but is not drawn. A maximised window reaches past the screen by
        // its frame, which is cut off.
        if (wparam) {
            if (IsZoomed(topLevel)) {
                const int frame = GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi)
                    + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
                RECT &area = reinterpret_cast<NCCALCSIZE_PARAMS *>(lparam)->rgrc[0];
                InflateRect(&area, -frame, -frame);
            }
            *result = 0;
            return 1;
        }
        return 0;
    case WM_GETMINMAXINFO: {
        // The application's smallest size holds for the whole window.
        auto *limits = reinterpret_cast<MINMAXINFO *>(lparam);
        limits->ptMinTrackSize.x = MulDiv(view->window->minimumWidth(), int(dpi), 96);
        limits->ptMinTrackSize.y = MulDiv(view->window->minimumHeight(), int(dpi), 96);
        *result = 0;
        return 1;
    }
    default:
        return 0;
    }
}

void reloadSystemFonts(ZuvoView *view)
{
    // Qt's windows reload the font database on this message; a child
    // window does not get the broadcast.
    if (view->window)
        SendMessageW(reinterpret_cast<HWND>(view->window->winId()), WM_FONTCHANGE, 0, 0);
}

void onNextFrame(ZuvoView *view, ZuvoFrameCallback callback, void *context)
{
    if (!view->window)
        return;
    // Frames may be swapped on a render thread; the runner expects the call
    // on its own.
    constexpr auto once = Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection);
    const HWND child = reinterpret_cast<HWND>(view->window->winId());
    const HWND topLevel = GetAncestor(child, GA_ROOT);
    if (view->window->isExposed() || !topLevel || topLevel == child) {
        QObject::connect(
            view->window, &QQuickWindow::frameSwapped, view->window,
            [callback, context] { callback(context); }, once);
        return;
    }
    // Inside a hidden top-level window the view is never exposed, so never
    // drawn: the window is shown fully transparent instead, and becomes
    // opaque with the first frame, so nobody sees it empty.
    adoptHost(view, topLevel);
    SetWindowLongPtrW(topLevel, GWL_EXSTYLE,
                      GetWindowLongPtrW(topLevel, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(topLevel, 0, 0, LWA_ALPHA);
    QObject::connect(
        view->window, &QQuickWindow::frameSwapped, view->window,
        [topLevel] {
            SetWindowLongPtrW(topLevel, GWL_EXSTYLE,
                              GetWindowLongPtrW(topLevel, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
            RedrawWindow(topLevel, nullptr, nullptr,
                         RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        },
        once);
    QMetaObject::invokeMethod(
        view->window, [callback, context] { callback(context); }, Qt::QueuedConnection);
}

void forceRedraw(ZuvoView *view)
{
    if (view->window)
        view->window->update();
}

void destroyView(ZuvoView *view)
{
    // The application's objects go when the event loop ends; a loop that
    // ends at once ends it as after a normal run.
    QTimer::singleShot(0, view->application.get(), &QCoreApplication::quit);
    view->application->exec();
    if (view->window)
        delete view->window.data();
    view->host.reset();
    view->application.reset();
    delete view;
}

const ZuvoEmbedding embedding { createView,        viewWindow,  handleTopLevelMessage,
                                reloadSystemFonts, onNextFrame, forceRedraw,
                                destroyView };

} // namespace

extern "C" Q_DECL_EXPORT const ZuvoEmbedding *zuvo_engine_embedding()
{
    return &embedding;
}
