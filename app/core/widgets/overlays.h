#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace zuvo {

// Where dialogs open: the root view names the area below the caption bar,
// so that every dialog (and its dimmed backdrop) stays below it. Without a
// root view (a page loaded alone) dialogs cover the whole window. One per
// QML engine.
class Overlays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(
        QQuickItem *dialogParent READ dialogParent WRITE setDialogParent NOTIFY dialogParentChanged)

public:
    explicit Overlays(QObject *parent = nullptr);

    // The instance of the engine that runs qmlObject's view, or nullptr.
    static Overlays *of(const QObject *qmlObject);

    QQuickItem *dialogParent() const { return m_dialogParent; }
    void setDialogParent(QQuickItem *item);

signals:
    void dialogParentChanged();

private:
    QPointer<QQuickItem> m_dialogParent;
};

} // namespace zuvo
