#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace zuvo {

// What the caption bar and the window edges do to the window: move, resize,
// minimise, maximise or restore, close; and whether it is maximised, as the
// window last reported.
class WindowControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)

public:
    explicit WindowControl(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isMaximized() const { return m_maximized; }

    Q_INVOKABLE void minimize();
    // Asks the window itself (not the last report) and restores a maximised
    // window, maximises any other.
    Q_INVOKABLE void toggleMaximized();
    // Closing the window ends the application.
    Q_INVOKABLE void close();
    Q_INVOKABLE bool startMove();
    Q_INVOKABLE bool startResize(Qt::Edges edges);

signals:
    void windowChanged();
    void maximizedChanged();

private:
    void syncMaximized();

    QPointer<QQuickWindow> m_window;
    bool m_maximized = false;
};

} // namespace zuvo
