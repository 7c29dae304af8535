/*
 * Watches the key events of the window that holds the scope item and turns matching combinations
 * into signals. watchWindow() moves the event filter along when the scope changes windows;
 * eventFilter() asks actionFor() what a key means and focusInScope() whether it applies, and lets
 * other events pass.
 */
#include "features/desktop/desktop_shortcuts.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace zuvo {

DesktopShortcuts::DesktopShortcuts(QObject *parent) : QObject(parent) { }

void DesktopShortcuts::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    disconnect(m_windowConnection);
    m_scope = scope;
    if (m_scope) {
        m_windowConnection
            = connect(m_scope, &QQuickItem::windowChanged, this, &DesktopShortcuts::watchWindow);
    }
    // Called directly because windowChanged reports later moves, not the window the item is in
    // already. A null scope removes the filter.
    watchWindow(m_scope ? m_scope->window() : nullptr);
    emit scopeChanged();
}

void DesktopShortcuts::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

// Returns 0 for search, or -1 and 1 as the step for cycling. Modifiers are compared for equality,
// so Ctrl+Shift+K does not match.
std::optional<int> DesktopShortcuts::actionFor(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (event.key() == Qt::Key_K && modifiers == Qt::ControlModifier)
        return 0;
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        if (event.key() == Qt::Key_Up)
            return -1;
        if (event.key() == Qt::Key_Down)
            return 1;
    }
    return std::nullopt;
}

bool DesktopShortcuts::focusInScope() const
{
    if (!m_scope || !m_scope->isVisible() || !m_window)
        return false;
    QQuickItem *focused = m_window->activeFocusItem();
    return focused && (focused == m_scope || m_scope->isAncestorOf(focused));
}

bool DesktopShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    // Both event types let through above are key events, which makes this cast valid.
    auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<int> action = actionFor(*key);
    if (!action || !focusInScope())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, so that the key press arrives below.
        event->accept();
        return true;
    }
    if (*action == 0)
        emit searchRequested();
    else
        emit cycleRequested(*action);
    return true;
}

} // namespace zuvo
