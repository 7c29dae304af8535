/*
 * Watches the whole application for new window surfaces and ties each window's opacity to its
 * first swapped frame.
 */
#include "first_frame_reveal.h"

#include <QCoreApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>

namespace zuvo::engine {

FirstFrameReveal::FirstFrameReveal(QObject *parent) : QObject(parent)
{
    // A filter on the application object sees events of all objects in its thread, so the
    // application must exist before this is constructed.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameReveal::eventFilter(QObject *watched, QEvent *event)
{
    // The surface exists before the window is mapped, so the transparency
    // applies from its first appearance on.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceCreated) {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        // The property marks a window already handled, so a surface created again later does not
        // hide it a second time.
        if (window && !window->transientParent() && !window->property("zuvoRevealed").toBool()) {
            window->setProperty("zuvoRevealed", true);
            window->setOpacity(0);
            connect(
                window, &QQuickWindow::frameSwapped, window, [window] { window->setOpacity(1); },
                Qt::SingleShotConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zuvo::engine
