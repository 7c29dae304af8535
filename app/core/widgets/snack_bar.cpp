#include "core/widgets/snack_bar.h"

namespace zuvo {

SnackBar::SnackBar(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SnackBar::hideCurrent);
}

SnackBar *SnackBar::of(const QObject *qmlObject)
{
    QQmlEngine *engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    if (!engine)
        return nullptr;
    const int typeId = qmlTypeId("Zuvo.Base", 1, 0, "SnackBar");
    return typeId < 0 ? nullptr : engine->singletonInstance<SnackBar *>(typeId);
}

void SnackBar::show(const QString &text, int durationMs)
{
    m_queue.enqueue({ text, durationMs > 0 ? durationMs : defaultDurationMs });
    if (!m_showing)
        showNext();
}

void SnackBar::hideCurrent()
{
    m_timer.stop();
    if (!m_showing)
        return;
    m_showing = false;
    if (m_queue.isEmpty())
        emit currentChanged();
    else
        showNext();
}

void SnackBar::clear()
{
    m_queue.clear();
    hideCurrent();
}

void SnackBar::showNext()
{
    m_current = m_queue.dequeue();
    m_showing = true;
    m_timer.start(m_current.durationMs);
    emit currentChanged();
}

} // namespace zuvo
