/*
 * Sets flags, state, size and position before showing the window, so that they are in place when
 * it appears. A null window, which the caller's cast can produce, is ignored.
 */
#include "entry/window_setup.h"

#include "config/built_in_settings.h"

#include <QScreen>
#include <QWindow>

namespace zuvo {

void setUpWindow(QWindow *window)
{
    if (!window)
        return;
    window->setFlags(window->flags() | Qt::Window | Qt::FramelessWindowHint);
    // Full-screen, maximised and minimised all go back to the normal state.
    window->setWindowStates(Qt::WindowNoState);
    window->setMinimumSize(QSize(940, 600));
    window->setTitle(QStringLiteral("ZUVONelu"));

    const QSize size(settings::initialWindowWidth(), 720);
    window->resize(size);
    if (const QScreen *screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        // The screen's own offset is added for screens that do not start at 0. An available area
        // of 1920 × 1040 at 0,0 puts an 1100 × 720 window at 410,160.
        window->setPosition(available.x() + (available.width() - size.width()) / 2,
                            available.y() + (available.height() - size.height()) / 2);
    }
    window->show();
    window->requestActivate();
}

} // namespace zuvo
