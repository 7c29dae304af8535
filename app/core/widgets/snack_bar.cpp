/*
 * Shows queued notices one after another. A new notice starts at once when none is showing; the
 * single-shot timer or a caller ends it, which starts the next or reports that none is left.
 * Separately, it records the bottom room each owner asks for and publishes the largest.
 */
#include "core/widgets/snack_bar.h"

#include <algorithm>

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
    // Either way currentChanged is emitted once, because showNext() emits it itself.
    if (m_queue.isEmpty())
        emit currentChanged();
    else
        showNext();
}

void SnackBar::clear()
{
    // Emptied first, otherwise hideCurrent() would start the next queued notice.
    m_queue.clear();
    hideCurrent();
}

void SnackBar::showNext()
{
    // Needs a non-empty queue, which both callers ensure.
    m_current = m_queue.dequeue();
    m_showing = true;
    m_timer.start(m_current.durationMs);
    emit currentChanged();
}

void SnackBar::keepClear(QObject *owner, qreal height)
{
    if (!owner)
        return;
    if (height > 0) {
        // Connected only for a new owner; a changed height just replaces the stored one.
        if (!m_clearances.contains(owner))
            connect(owner, &QObject::destroyed, this, [this, owner] {
                m_clearances.remove(owner);
                updateClearance();
            });
        m_clearances.insert(owner, height);
    } else if (m_clearances.remove(owner)) {
        disconnect(owner, &QObject::destroyed, this, nullptr);
    }
    updateClearance();
}

void SnackBar::updateClearance()
{
    qreal largest = 0;
    for (const qreal height : std::as_const(m_clearances))
        largest = std::max(largest, height);
    // qFuzzyCompare does not work against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(largest + 1, m_bottomClearance + 1))
        return;
    m_bottomClearance = largest;
    emit bottomClearanceChanged();
}

} // namespace zuvo
