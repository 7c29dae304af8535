/*
 * Finds the engine's overlay singleton and tracks the item that dialogs open in, announcing when
 * it is replaced or destroyed.
 */
#include "core/widgets/overlays.h"

namespace zuvo {

Overlays::Overlays(QObject *parent) : QObject(parent) { }

Overlays *Overlays::of(const QObject *qmlObject)
{
    QQmlEngine *engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    if (!engine)
        return nullptr;
    // Negative when the type is not registered.
    const int typeId = qmlTypeId("Zuvo.Base", 1, 0, "Overlays");
    return typeId < 0 ? nullptr : engine->singletonInstance<Overlays *>(typeId);
}

void Overlays::setDialogParent(QQuickItem *item)
{
    if (m_dialogParent == item)
        return;
    // Otherwise the old item's later destruction would clear the new parent.
    if (m_dialogParent)
        disconnect(m_dialogParent, &QObject::destroyed, this, nullptr);
    m_dialogParent = item;
    if (item) {
        connect(item, &QObject::destroyed, this, [this] {
            m_dialogParent = nullptr;
            emit dialogParentChanged();
        });
    }
    emit dialogParentChanged();
}

} // namespace zuvo
