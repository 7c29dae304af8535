#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace zuvo::testing {

// Finds a named object of a loaded view, also among the items that popups
// and dialogs put into the window's overlay.
inline QObject *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (QObject *found = root->findChild<QObject *>(name))
        return found;
    QQuickWindow *window = qobject_cast<QQuickWindow *>(root);
    if (!window) {
        if (auto *item = qobject_cast<QQuickItem *>(root))
            window = item->window();
    }
    return window ? window->contentItem()->findChild<QObject *>(name) : nullptr;
}

// Walks the visual tree: delegates that views and repeaters create have
// no QObject parent, so findChild does not see them.
inline QQuickItem *findVisualItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisualItem(child, name))
            return found;
    }
    return nullptr;
}

inline QQuickItem *findItem(QObject *root, const QString &name)
{
    if (auto *item = qobject_cast<QQuickItem *>(findNamed(root, name)))
        return item;
    auto *window = qobject_cast<QQuickWindow *>(root);
    return window ? findVisualItem(window->contentItem(), name) : nullptr;
}

// The visible items of that name below root in the item tree, in tree
// order; it also reaches delegates that views and repeaters create, which
// are no QObject children.
inline QList<QQuickItem *> findVisibleItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(findVisibleItems(child, name));
    return found;
}

// A real left click at the centre of a visible item.
// The row that shows a message among a timeline's delegates.
inline QQuickItem *messageRowOf(QQuickItem *root, const QString &messageId)
{
    if (!root)
        return nullptr;
    if (root->property("messageId").toString() == messageId && root->property("grouped").isValid())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = messageRowOf(child, messageId))
            return found;
    }
    return nullptr;
}

inline QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Saves the window as NAME.png when ZUVO_PNG_DIR names a folder, for a
// person to look at, once running transitions have had `settleMs`.
inline void saveWindowIfAsked(QQuickWindow *window, const QString &name, int settleMs)
{
    const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(settleMs);
    window->grabWindow().save(folder + QLatin1Char('/') + name + QLatin1String(".png"));
}

inline bool clickItem(QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

} // namespace zuvo::testing
