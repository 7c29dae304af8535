#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickWindow;

namespace zuvo {

// The workspace's keyboard shortcuts: Ctrl+K (search), Ctrl+Alt+Up and
// Ctrl+Alt+Down (previous and next channel). Each fires only with exactly
// those modifiers, on key repeat too, while the keyboard focus is inside
// `scope`.
//
// The keys are taken from the window before the focused item sees them: a
// text field on Linux claims Ctrl+K for itself (delete to the end of the
// line) and would otherwise swallow the search.
class DesktopShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    explicit DesktopShortcuts(QObject *parent = nullptr);

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);

signals:
    void scopeChanged();
    void searchRequested();
    // -1 for Ctrl+Alt+Up, +1 for Ctrl+Alt+Down.
    void cycleRequested(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    bool focusInScope() const;
    // The action the key stands for, if any: 0 search, ±1 cycling.
    static std::optional<int> actionFor(const QKeyEvent &event);

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
};

} // namespace zuvo
